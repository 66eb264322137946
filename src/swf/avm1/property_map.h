#pragma once
// The own properties of a script object, in insertion order (for..in walks
// them newest first). Index names live in a row of slots (DenseElements)
// while they stay close together; everything else by name. Before SWF 7
// identifiers are case-insensitive, so every name is hashed by its lower-case
// form and the exact spelling is compared only when the movie is
// case-sensitive. The first spelling given is kept.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "dense_elements.h"
#include "property.h"
#include "value.h"

namespace swf::avm1 {

class PropertyMap {
  public:
    Property* find(const QString& name, bool caseSensitive);
    const Property* find(const QString& name, bool caseSensitive) const {
        return const_cast<PropertyMap*>(this)->find(name, caseSensitive);
    }
    // Returns the existing property or a fresh one appended at the end.
    Property& insert(const QString& name, bool caseSensitive, bool* created = nullptr);
    bool remove(const QString& name, bool caseSensitive);
    void clear();
    std::size_t size() const { return live_ + row().present(); }

    // The same for the property named by the index i ("0", "17"), without
    // making its name.
    Property* findIndex(std::uint32_t i);
    Property& insertIndex(std::uint32_t i, bool* created = nullptr);
    bool removeIndex(std::uint32_t i);

    // A name that is the canonical text of an index: "0" or digits without a
    // leading zero, below 2^32 - 1. "01", "1.0" and "-1" are ordinary names.
    static bool canonicalIndex(const QString& name, std::uint32_t& index);

    // The index properties kept by number, and how many others are kept by
    // name (far-off indices of a sparse object live there as names).
    DenseElements& dense() { return rowForWrite(); }
    const DenseElements& dense() const { return row(); }
    std::size_t sparseIndexCount() const { return sparseIndices_; }
    std::size_t namedCount() const { return live_; }
    // The sequence number of the newest named property (0 when none).
    std::uint64_t newestNamedSeq() const;
    std::uint64_t& nextSeq() { return nextSeq_; }

    // Visits live properties in insertion order: fn(const QString&, Property&).
    template <typename Fn>
    void forEach(Fn&& fn) {
        std::vector<std::uint32_t> order;
        if (dense_) dense_->order(order);
        std::size_t d = 0;
        for (Entry& e : entries_) {
            if (!e.alive) continue;
            for (; d < order.size() && dense_->slot(order[d]).seq < e.seq; ++d)
                fn(QString::number(order[d]), dense_->slot(order[d]).prop);
            fn(e.name, e.prop);
        }
        for (; d < order.size(); ++d) fn(QString::number(order[d]), dense_->slot(order[d]).prop);
    }
    template <typename Fn>
    void forEach(Fn&& fn) const {
        const_cast<PropertyMap*>(this)->forEach(
            [&](const QString& name, Property& p) { fn(name, static_cast<const Property&>(p)); });
    }
    // Visits live properties in no particular order: fn(const Property&).
    template <typename Fn>
    void forEachProperty(Fn&& fn) const {
        for (const Entry& e : entries_) {
            if (e.alive) fn(e.prop);
        }
        const DenseElements& r = row();
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (r.slot(i).present) fn(r.slot(i).prop);
        }
    }

  private:
    struct Entry {
        QString name;
        Property prop;
        std::uint64_t seq = 0;
        std::int32_t nextSameFold = -1;
        bool alive = true;
    };
    static QString fold(const QString& name);
    // The row of slots, made with the first index that goes into it: most
    // objects never hold one.
    const DenseElements& row() const;
    DenseElements& rowForWrite();
    Property* findNamed(const QString& name, bool caseSensitive);
    Property& appendNamed(const QString& name, Property&& prop, std::uint64_t seq);
    bool removeNamed(const QString& name, bool caseSensitive, Property* taken, std::uint64_t* seq);
    // Whether index i is close enough to the others to be kept in the row.
    bool fitsDense(std::uint64_t i) const;
    // Brings the far-off indices the row now reaches into it.
    void migrateBelow(std::uint64_t end);
    void compact();

    std::vector<Entry> entries_;
    QHash<QString, std::int32_t> index_;
    std::size_t live_ = 0;
    std::unique_ptr<DenseElements> dense_;
    std::size_t sparseIndices_ = 0;
    // An upper bound of the named indices, to bring them into the row once
    // it would reach them.
    std::uint64_t sparseMax_ = 0;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace swf::avm1
