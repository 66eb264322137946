#pragma once
// The own properties of a script object, in insertion order (for..in walks
// them newest first). Before SWF 7 identifiers are case-insensitive, so every
// name is hashed by its lower-case form and the exact spelling is compared
// only when the movie is case-sensitive. The first spelling given is kept.

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "value.h"

namespace swf::avm1 {

class Object;

// Attribute bits as ASSetPropFlags takes them. The high bits hide a property
// from movies older than a given version; the player's own classes use them
// so that methods added later stay invisible to old content.
enum PropFlag : std::uint16_t {
    DontEnum = 0x0001,
    DontDelete = 0x0002,
    ReadOnly = 0x0004,
    OnlySwf6Up = 0x0080,
    HiddenInSwf6 = 0x0100,
    OnlySwf7Up = 0x0400,
    OnlySwf8Up = 0x1000,
    OnlySwf9Up = 0x2000,
    OnlySwf10Up = 0x4000,
};

bool propertyVisible(std::uint16_t flags, int swfVersion);

struct Property {
    Value value;
    // A property made by addProperty: reads call getter, writes call setter
    // (a null setter makes it read-only).
    Object* getter = nullptr;
    Object* setter = nullptr;
    std::uint16_t flags = 0;
    bool accessor = false;
};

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
    std::size_t size() const { return live_; }

    // Visits live properties in insertion order: fn(const QString&, Property&).
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (Entry& e : entries_) {
            if (e.alive) fn(e.name, e.prop);
        }
    }
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (const Entry& e : entries_) {
            if (e.alive) fn(e.name, e.prop);
        }
    }

private:
    struct Entry {
        QString name;
        Property prop;
        std::int32_t nextSameFold = -1;
        bool alive = true;
    };
    static QString fold(const QString& name);
    void compact();

    std::vector<Entry> entries_;
    QHash<QString, std::int32_t> index_;
    std::size_t live_ = 0;
};

}  // namespace swf::avm1
