#pragma once
// The pieces song movies are made of: character definitions collected in
// order, and actors whose matrix, colour transform or morph ratio follow a
// function of time. Each frame only the changes are written, as PlaceObject2
// moves, the way an authoring tool's tweens come out.

#include "path_shapes.h"

#include "swfw/display.h"

#include <functional>
#include <string>

namespace democontent {

constexpr double kStageW = 550, kStageH = 400;  // pixels; twips are 20 per pixel

struct Actor {
    std::uint16_t character = 0;
    std::uint16_t depth = 0;
    std::function<swfw::Matrix(double t)> matrix;      // required
    std::function<swfw::CxForm(double t)> color;       // optional
    std::function<std::uint16_t(double t)> ratio;      // optional, morph shapes
    std::string name;                                  // optional instance name
};

// A matrix in pixels: move to (x, y), rotate by `degrees`, scale.
swfw::Matrix at(double x, double y, double degrees = 0, double sx = 1, double sy = 1);

class SceneKit {
public:
    explicit SceneKit(std::uint16_t firstId) : nextId_(firstId) {}

    std::uint16_t define(const Drawing& d);
    std::uint16_t define(const swfw::Shape& s, int version = 3);
    std::uint16_t defineMorph(const std::vector<swfw::MorphFillStyle>& fills, const swfw::Shape& start,
                              const swfw::Shape& end);
    // A looping sprite from parts: each frame lists (character, matrix) pairs.
    std::uint16_t defineSprite(const std::vector<std::vector<std::pair<std::uint16_t, swfw::Matrix>>>& frames);
    std::uint16_t reserveId() { return nextId_++; }
    void addDefinition(swfw::Tag t) { defs_.push_back(std::move(t)); }

    void add(Actor a) { actors_.push_back(std::move(a)); }
    std::uint16_t nextDepth() { return depth_++; }
    void setDepth(std::uint16_t d) { depth_ = d; }

    const swfw::TagList& definitions() const { return defs_; }
    // Placement tags for one frame.
    swfw::TagList frame(int index, double t);

private:
    std::uint16_t nextId_;
    std::uint16_t depth_ = 1;
    swfw::TagList defs_;
    std::vector<Actor> actors_;
    struct Last {
        swfw::Bytes matrix, color;
        std::uint16_t ratio = 0;
    };
    std::vector<Last> last_;
};

// Reusable drawings, in pixels around their own origin.
namespace art {
Drawing sky(const QColor& top, const QColor& bottom);
Drawing hills(const QColor& back, const QColor& front, double horizon);
Drawing sunDisc(double r);
Drawing sunRays(double r, const QColor& c);
Drawing cloud(double w, double h);
Drawing star(double r, const QColor& c);
Drawing moon(double r);
Drawing balloon(const QColor& c);
Drawing note(const QColor& c);
Drawing tree(double size);
Drawing pine(double size, bool snowy);
Drawing house(const QColor& wall, const QColor& roof);
Drawing flower(const QColor& petals, double size);
Drawing waves(const QColor& top, const QColor& bottom, double amplitude, double wavelength);
Drawing boat();
Drawing bridge();
Drawing snowflake(double r);
Drawing snowman();
Drawing cake();
Drawing flame();
Drawing fish(const QColor& c);
Drawing bubble(double r);
Drawing lyricPanel();
// Animal parts: bodies and legs are separate so sprites can move the legs.
Drawing lambBody();
Drawing lambLeg();
Drawing tigerBody();
Drawing tigerLeg();
Drawing bee();
// Butterfly wings as morph ends: open and folded, same edges.
swfw::Shape butterflyWings(double open);
Drawing butterflyBody();
}  // namespace art

}  // namespace democontent
