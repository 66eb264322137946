// The property map against a plain list in order of making: index names kept
// in the row of slots, far-off ones kept as names and later brought into the
// row, and ordinary names must all be found, removed and listed exactly as
// the list says, whatever the mix of writes and deletes.

#include "swf/avm1/property_map.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using namespace swf::avm1;

namespace {

// A list of (name, value) in the order the names were made.
class ReferenceMap {
  public:
    bool has(const QString& name) const { return find(name) != items_.end(); }
    void insert(const QString& name, double v) {
        auto it = find(name);
        if (it == items_.end()) {
            items_.emplace_back(name, v);
        } else {
            it->second = v;
        }
    }
    bool remove(const QString& name) {
        auto it = find(name);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    QString listing() const {
        QStringList parts;
        for (const auto& [name, v] : items_) parts << name + u'=' + QString::number(v);
        return parts.join(u',');
    }

  private:
    std::vector<std::pair<QString, double>>::const_iterator find(const QString& name) const {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const auto& p) { return p.first == name; });
    }
    std::vector<std::pair<QString, double>>::iterator find(const QString& name) {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const auto& p) { return p.first == name; });
    }
    std::vector<std::pair<QString, double>> items_;
};

QString listing(const PropertyMap& map) {
    QStringList parts;
    map.forEach([&](const QString& name, const Property& p) {
        parts << name + u'=' + QString::number(p.value.asNumber());
    });
    return parts.join(u',');
}

// Names of every kind: close indices, far ones, and names that only look
// like indices.
std::vector<QString> namePool() {
    std::vector<QString> names;
    for (int i = 0; i < 90; ++i) names.push_back(QString::number(i));
    for (const char* s : {"300", "1000", "5000", "100000", "4294967294", "4294967295", "01", "-1",
                          "1.0", "a", "B", "length", "0x1", ""}) {
        names.push_back(QString::fromUtf8(s));
    }
    return names;
}

TEST(Avm1PropertyMap, AgreesWithAListInOrderOfMaking) {
    struct Case {
        std::uint32_t seed;
        int steps;
        int removeOneIn;
    };
    const Case cases[] = {{1, 4000, 3}, {7, 4000, 2}, {42, 3000, 5}, {99, 6000, 4}};
    const std::vector<QString> names = namePool();
    for (const Case& c : cases) {
        PropertyMap map;
        ReferenceMap ref;
        std::uint32_t state = c.seed;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int step = 0; step < c.steps; ++step) {
            // Mostly the low indices, as scripts fill arrays; sometimes anything.
            const std::uint32_t r = next();
            const QString& name = (r % 4 == 0) ? names[next() % names.size()] : names[next() % 40];
            if (next() % static_cast<std::uint32_t>(c.removeOneIn) == 0) {
                ASSERT_EQ(map.remove(name, true), ref.remove(name))
                    << "seed " << c.seed << " step " << step;
            } else {
                const double v = step;
                bool created = false;
                Property& p = map.insert(name, true, &created);
                ASSERT_EQ(created, !ref.has(name)) << "seed " << c.seed << " step " << step;
                p.value = Value(v);
                ref.insert(name, v);
            }
            ASSERT_EQ(map.find(name, true) != nullptr, ref.has(name)) << name.toStdString();
            if (step % 97 == 0) {
                ASSERT_EQ(listing(map), ref.listing()) << "seed " << c.seed << " step " << step;
            }
        }
        EXPECT_EQ(listing(map), ref.listing()) << "seed " << c.seed;
        std::size_t count = 0;
        map.forEachProperty([&](const Property&) { ++count; });
        EXPECT_EQ(count, map.size());
    }
}

TEST(Avm1PropertyMap, CanonicalIndicesAreTheOnlyNumberedNames) {
    struct Case {
        const char* name;
        bool index;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0", true, 0},           {"7", true, 7},   {"4294967294", true, 4294967294u},
        {"4294967295", false, 0}, {"01", false, 0}, {"-1", false, 0},
        {"1.0", false, 0},        {"", false, 0},   {"12345678901", false, 0},
        {"1e3", false, 0},        {" 1", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t v = 0;
        EXPECT_EQ(PropertyMap::canonicalIndex(QString::fromUtf8(c.name), v), c.index) << c.name;
        if (c.index) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
}

// An array filled from the top down: the far indices wait as names until the
// row reaches them, and come into it keeping their order.
TEST(Avm1PropertyMap, FarIndicesMoveIntoTheRowInTheirOrder) {
    PropertyMap map;
    for (int i = 299; i >= 0; --i) map.insertIndex(static_cast<std::uint32_t>(i)).value = Value(i);
    EXPECT_EQ(map.sparseIndexCount(), 0u);
    EXPECT_EQ(map.dense().present(), 300u);
    QStringList order;
    map.forEach([&](const QString& name, const Property&) { order << name; });
    ASSERT_EQ(order.size(), 300);
    EXPECT_EQ(order.front(), QStringLiteral("299"));
    EXPECT_EQ(order.back(), QStringLiteral("0"));
}

}  // namespace
