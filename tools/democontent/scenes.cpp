/*
 * Builds a set of looping song backdrops on a SceneKit, each from definitions and time-driven
 * actors, and selects one by name. Each scene function defines its characters, then adds actors in
 * back-to-front order: nextDepth hands out rising depths, and higher depths are drawn on top, so
 * call order sets layering. Motion and colour are closed-form functions of time, mostly periodic
 * through fmod or sin. Scatter positions come from hash01 rather than a random generator. Each
 * scene returns its background colour.
 */
#include "scenes.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

namespace democontent {

namespace {

// Used for rotations in radians and for the half-turns in bounce, the shooting star and the fish
// jump.
constexpr double kPi = std::numbers::pi;

// Small deterministic noise so every build makes the same bytes.
double hash01(int i) {
    // Takes the fractional part of a large scaled sine, giving a value in [0, 1) that depends only
    // on i. Callers offset i (i + 7, i + 40, and so on) so that the x, y, speed and scale of one
    // item do not share the same value.
    const double v = std::sin(i * 12.9898 + 78.233) * 43758.5453;
    return v - std::floor(v);
}

using Motion = std::function<swfw::Matrix(double)>;
using Tint = std::function<swfw::CxForm(double)>;

// Adds an actor whose matrix ignores time, at the next free depth, and returns that depth. Every
// caller here discards the returned depth.
std::uint16_t still(SceneKit& kit, std::uint16_t ch, double x, double y, double scale = 1) {
    const std::uint16_t depth = kit.nextDepth();
    kit.add({ch, depth, [=](double) { return at(x, y, 0, scale, scale); }, nullptr, nullptr, {}});
    return depth;
}

// Same as still, but with a caller-supplied motion and an optional tint. Ratio and name are left
// empty.
void actor(SceneKit& kit, std::uint16_t ch, Motion m, Tint c = nullptr) {
    kit.add({ch, kit.nextDepth(), std::move(m), std::move(c), nullptr, {}});
}

// Bobbing up and down, as on a beat.
Motion bounce(double x, double y, double height, double period, double phase, double scale = 1) {
    // s = |sin(pi * (t / period + phase))| repeats every `period` seconds and lifts the item by up
    // to `height` pixels, since y grows downward. Example: period 0.6, phase 0, t = 0.3 gives s =
    // 1, so y - height.
    return [=](double t) {
        const double s = std::abs(std::sin((t / period + phase) * kPi));
        return at(x, y - s * height, 0, scale, scale);
    };
}

// Twinkle: alpha and a little scale pulse.
Tint twinkle(double period, double phase) {
    // Alpha sweeps from 0.45 to 1.0 and back once per period; phase shifts the cycle by that
    // fraction of a period.
    return [=](double t) { return swfw::CxForm::alpha(0.45 + 0.55 * (0.5 + 0.5 * std::sin((t / period + phase) * 2 * kPi))); };
}

// All clouds share one definition and differ only in speed (6–12 px/s), height band (40 px), start
// offset and scale.
void clouds(SceneKit& kit, int count, double yTop) {
    const std::uint16_t c = kit.define(art::cloud(120, 60));
    for (int i = 0; i < count; ++i) {
        const double speed = 6 + 6 * hash01(i), y = yTop + 40 * hash01(i + 7), start = 600 * hash01(i + 3);
        const double scale = 0.6 + 0.5 * hash01(i + 11);
        actor(kit, c, [=](double t) {
            // Wraps at 700 px and shifts by -80, so x runs over [-80, 620) and a cloud leaves the
            // 550 px stage before it jumps back. Example: start 300, speed 10, t = 50 gives 800
            // mod 700 = 100, so x = 20.
            const double x = std::fmod(start + speed * t, 700.0) - 80;
            return at(x, y, 0, scale, scale);
        });
    }
}

// The rays are added before the disc, so the disc covers their centre. The rays turn 20°/s and
// pulse ±6% in scale; the disc stays still.
void sun(SceneKit& kit, double x, double y, double r) {
    const std::uint16_t rays = kit.define(art::sunRays(r, QColor(255, 210, 60)));
    const std::uint16_t disc = kit.define(art::sunDisc(r));
    actor(kit, rays, [=](double t) { return at(x, y, t * 20, 1 + 0.06 * std::sin(t * 3), 1 + 0.06 * std::sin(t * 3)); });
    still(kit, disc, x, y);
}

void notes(SceneKit& kit, int count, double y) {
    const QColor colors[] = {QColor(230, 60, 120), QColor(60, 120, 230), QColor(250, 150, 30), QColor(120, 60, 200)};
    std::uint16_t ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = kit.define(art::note(colors[i]));
    for (int i = 0; i < count; ++i) {
        // Spreads the notes evenly from x = 60 to 490. max(1, …) keeps count = 1 from dividing by
        // zero. Example: count 5 gives a step of 107.5, so 60, 167.5, …, 490.
        const double x = 60 + i * (430.0 / std::max(1, count - 1));
        // Cycles through the four note colours. Phases step by 0.25 so neighbouring notes bob out
        // of step.
        actor(kit, ids[i % 4], bounce(x, y + 20 * hash01(i), 24, 0.6, i * 0.25, 0.9));
    }
}

void balloonsRising(SceneKit& kit, int count) {
    const QColor colors[] = {QColor(240, 70, 80), QColor(60, 150, 240), QColor(250, 200, 40), QColor(120, 200, 90),
                             QColor(200, 100, 220), QColor(255, 140, 50)};
    std::uint16_t ids[6];
    for (int i = 0; i < 6; ++i) ids[i] = kit.define(art::balloon(colors[i]));
    for (int i = 0; i < count; ++i) {
        const double x0 = 40 + 470 * hash01(i * 3 + 1), speed = 18 + 14 * hash01(i + 5), offset = 520 * hash01(i + 9);
        actor(kit, ids[i % 6], [=](double t) {
            // y runs over (-100, 460], so each balloon enters below the 400 px stage bottom and
            // leaves above the top before wrapping.
            const double y = 460 - std::fmod(offset + speed * t, 560.0);
            // Sways ±12 px and tilts ±6°. Adding i to each angle desynchronises the balloons.
            return at(x0 + 12 * std::sin(t * 1.3 + i), y, 6 * std::sin(t * 1.7 + i));
        });
    }
}

// The seconds argument is unused here and in every other scene function.
swfw::Rgba night(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(14, 20, 70), QColor(70, 50, 130))), 0, 0);
    still(kit, kit.define(art::moon(38)), 455, 80);
    const std::uint16_t star = kit.define(art::star(10, QColor(255, 230, 90)));
    for (int i = 0; i < 16; ++i) {
        const double x = 20 + 510 * hash01(i), y = 20 + 200 * hash01(i + 40), s = 0.5 + 0.8 * hash01(i + 80);
        const double period = 1.2 + 1.5 * hash01(i + 20), phase = hash01(i + 60);
        actor(kit, star, [=](double t) { return at(x, y, 10 * std::sin(t + i), s, s); }, twinkle(period, phase));
    }
    // A shooting star every eight seconds.
    actor(kit, star, [](double t) {
        // u runs from 0 to 1 during the first 1.5 s of each 8 s cycle. Outside that window the
        // star is parked off-stage at (-50, -50). Example: t = 8.75 gives u = 0.5, position (210,
        // 85) and alpha 0.5.
        const double u = std::fmod(t, 8.0) / 1.5;
        return u < 1 ? at(60 + 300 * u, 30 + 110 * u, 0, 0.7, 0.7) : at(-50, -50, 0, 0.7, 0.7);
    }, [](double t) { return swfw::CxForm::alpha(1.0 - std::min(1.0, std::fmod(t, 8.0) / 1.5)); });
    // Added after the stars, so the clouds pass in front of them.
    clouds(kit, 2, 150);
    still(kit, kit.define(art::hills(QColor(40, 60, 110), QColor(30, 80, 90), 270)), 0, 0);
    still(kit, kit.define(art::house(QColor(250, 220, 180), QColor(170, 60, 60))), 120, 320, 0.9);
    notes(kit, 5, 250);
    return {20, 24, 70, 255};
}

swfw::Rgba farm(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(90, 170, 255), QColor(200, 235, 255))), 0, 0);
    sun(kit, 80, 75, 34);
    clouds(kit, 3, 50);
    still(kit, kit.define(art::hills(QColor(120, 200, 90), QColor(80, 170, 70), 250)), 0, 0);
    still(kit, kit.define(art::house(QColor(255, 240, 210), QColor(210, 70, 60))), 440, 300);
    still(kit, kit.define(art::tree(90)), 360, 290);
    const std::uint16_t flower1 = kit.define(art::flower(QColor(255, 110, 150), 12));
    const std::uint16_t flower2 = kit.define(art::flower(QColor(255, 220, 60), 12));
    for (int i = 0; i < 7; ++i) {
        const double x = 30 + i * 75, y = 296 + 14 * hash01(i);
        // Alternates the two flower colours. Each flower sways ±8° at its own phase.
        kit.add({i % 2 ? flower1 : flower2, kit.nextDepth(), [=](double t) { return at(x, y, 8 * std::sin(t * 2 + i)); }, nullptr, nullptr, {}});
    }
    // The lamb: body and four legs in a sprite that trots.
    const std::uint16_t body = kit.define(art::lambBody()), leg = kit.define(art::lambLeg());
    std::vector<std::vector<std::pair<std::uint16_t, swfw::Matrix>>> frames;
    for (int f = 0; f < 6; ++f) {
        // Over the six sprite frames the swing takes the values 0, ±15.6 and back, one full leg
        // cycle per loop.
        const double swing = 18 * std::sin(f * kPi / 3);
        // Two legs are listed before the body and two after it; legs sharing a sign of swing move
        // together, the others move opposite.
        frames.push_back({{leg, at(-20, 12, swing)}, {leg, at(20, 12, -swing)}, {body, at(0, 0)},
                          {leg, at(-10, 14, -swing)}, {leg, at(28, 14, swing)}});
    }
    const std::uint16_t lamb = kit.defineSprite(frames);
    actor(kit, lamb, [](double t) {
        // Walks right, turns, walks back: period 16 s.
        const double u = std::fmod(t, 16.0) / 8.0;
        const bool back = u >= 1;
        // Over [0, 1) the lamb walks from 100 to 480; over [1, 2) it walks back, mirrored by the
        // -1 x scale. Example: t = 12 gives u = 1.5, going back, x = 290.
        const double x = back ? 480 - 380 * (u - 1) : 100 + 380 * u;
        // A 3 px hop rides on top of the walk.
        return at(x, 292 - 3 * std::abs(std::sin(t * 6)), 0, back ? -1 : 1, 1);
    });
    notes(kit, 4, 200);
    return {150, 210, 255, 255};
}

swfw::Rgba forest(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(120, 200, 255), QColor(230, 250, 220))), 0, 0);
    sun(kit, 470, 70, 30);
    clouds(kit, 2, 40);
    still(kit, kit.define(art::hills(QColor(110, 190, 100), QColor(90, 160, 60), 240)), 0, 0);
    const std::uint16_t tree = kit.define(art::tree(110));
    for (int i = 0; i < 5; ++i) still(kit, tree, 50 + i * 115, 255 + 15 * hash01(i), 0.8 + 0.3 * hash01(i + 3));
    const std::uint16_t body = kit.define(art::tigerBody()), leg = kit.define(art::tigerLeg());
    std::vector<std::vector<std::pair<std::uint16_t, swfw::Matrix>>> frames;
    for (int f = 0; f < 6; ++f) {
        const double swing = 28 * std::sin(f * kPi / 3);
        frames.push_back({{leg, at(-26, 14, swing)}, {leg, at(26, 14, -swing)}, {body, at(0, 0)},
                          {leg, at(-14, 16, -swing)}, {leg, at(34, 16, swing)}});
    }
    const std::uint16_t tiger = kit.defineSprite(frames);
    for (int i = 0; i < 2; ++i)
        actor(kit, tiger, [i](double t) {
            // Wraps at 760 px and shifts by -100, so x runs over [-100, 660). The two tigers stay
            // 150 px apart.
            const double x = std::fmod(t * 70 + i * 150, 760.0) - 100;
            return at(x, 318 - 6 * std::abs(std::sin(t * 7 + i)), 0, 0.85, 0.85);
        });
    // Butterflies: morphing wings.
    const std::uint16_t wings = kit.defineMorph({swfw::MorphFillStyle::solid({255, 120, 180, 255}, {255, 160, 200, 255}),
                                                 swfw::MorphFillStyle::solid({120, 170, 255, 255}, {160, 200, 255, 255})},
                                                art::butterflyWings(1.0), art::butterflyWings(0.0));
    const std::uint16_t bbody = kit.define(art::butterflyBody());
    for (int i = 0; i < 3; ++i) {
        const double cx = 130 + i * 150, cy = 150 + 30 * i;
        // One shared path lets the wings and the body, each added with its own depth, stay
        // together.
        auto path = [=](double t) { return QPointF(cx + 60 * std::sin(t * 0.7 + i), cy + 30 * std::sin(t * 1.3 + 2 * i)); };
        kit.add({wings, kit.nextDepth(), [=](double t) { const QPointF p = path(t); return at(p.x(), p.y(), 0, 0.8, 0.8); }, nullptr,
                 [=](double t) { return static_cast<std::uint16_t>(65535 * (0.5 + 0.5 * std::sin(t * 9 + i))); }, {}});
        // Added right after the wings, so the body sits just above them.
        actor(kit, bbody, [=](double t) { const QPointF p = path(t); return at(p.x(), p.y(), 0, 0.8, 0.8); });
    }
    return {170, 230, 255, 255};
}

swfw::Rgba river(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(100, 190, 255), QColor(255, 230, 200))), 0, 0);
    sun(kit, 460, 80, 32);
    clouds(kit, 3, 40);
    // The hills are lifted 20 px, giving a lower horizon for the river.
    still(kit, kit.define(art::hills(QColor(140, 210, 120), QColor(100, 180, 90), 190)), 0, -20);
    const std::uint16_t back = kit.define(art::waves(QColor(120, 200, 240), QColor(40, 120, 200), 6, 80));
    const std::uint16_t front = kit.define(art::waves(QColor(90, 170, 240), QColor(20, 80, 170), 8, 110));
    // The offset wraps at 80, the same value as the wavelength passed to art::waves for this
    // strip, so the loop restarts one wave along.
    actor(kit, back, [](double t) { return at(-std::fmod(t * 20, 80.0), 255); });
    const std::uint16_t boat = kit.define(art::boat());
    actor(kit, boat, [](double t) {
        // Drifts from x = 100 to 500, then jumps back to 100.
        const double x = 100 + std::fmod(t * 14, 400.0);
        return at(x, 292 + 4 * std::sin(t * 2.4), 4 * std::sin(t * 2.1));
    });
    const std::uint16_t fish = kit.define(art::fish(QColor(255, 150, 60)));
    actor(kit, fish, [](double t) {
        // A fish jumps out of the water every five seconds.
        const double u = std::fmod(t, 5.0);
        // Outside the first 1.2 s of each 5 s cycle the fish is parked below the stage.
        if (u > 1.2) return at(-80, 500);
        // Arcs from x = 380 to 476 and rises 90 px at mid-jump while turning from -50° to +50°.
        // Example: u = 0.6 gives (428, 240) at 0°.
        const double x = 380 + u * 80, y = 330 - 90 * std::sin(u / 1.2 * kPi);
        return at(x, y, -50 + 100 * u / 1.2);
    });
    // Added last, so the front waves cover the boat and the fish.
    actor(kit, front, [](double t) { return at(-std::fmod(t * 35, 110.0), 315); });
    return {110, 190, 240, 255};
}

swfw::Rgba bridge(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(130, 190, 255), QColor(255, 240, 220))), 0, 0);
    sun(kit, 90, 70, 28);
    clouds(kit, 3, 30);
    const std::uint16_t water = kit.define(art::waves(QColor(100, 180, 230), QColor(30, 90, 170), 5, 70));
    // Wraps at 70, matching this strip's wavelength argument.
    actor(kit, water, [](double t) { return at(-std::fmod(t * 25, 70.0), 300); });
    still(kit, kit.define(art::bridge()), 0, 220);
    balloonsRising(kit, 7);
    notes(kit, 4, 150);
    return {140, 200, 255, 255};
}

swfw::Rgba party(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(255, 200, 220), QColor(255, 240, 190))), 0, 0);
    const std::uint16_t confetti = kit.define(art::star(6, QColor(255, 255, 255)));
    const QColor tints[] = {QColor(255, 80, 120), QColor(80, 160, 255), QColor(255, 200, 40), QColor(120, 210, 90)};
    for (int i = 0; i < 14; ++i) {
        const double x = 20 + 510 * hash01(i + 100), speed = 25 + 25 * hash01(i + 120), off = 420 * hash01(i + 140);
        const QColor c = tints[i % 4];
        // Pieces fall from y = -20 to 420 and spin at 90°/s. The tint is constant over time.
        actor(kit, confetti, [=](double t) { return at(x + 15 * std::sin(t + i), std::fmod(off + speed * t, 440.0) - 20, t * 90 + i * 30); },
              [=](double) { return swfw::CxForm::tint(toRgba(c), 0.8); });
    }
    balloonsRising(kit, 6);
    still(kit, kit.define(art::cake()), 275, 320);
    const std::uint16_t flame = kit.define(art::flame());
    // Three flames at x = 245, 275 and 305 sway ±6° and stretch vertically by ±18% to flicker.
    for (int i = 0; i < 3; ++i)
        actor(kit, flame, [i](double t) {
            const double s = 1 + 0.18 * std::sin(t * 11 + i * 2);
            return at(275 - 30 + i * 30, 192, 6 * std::sin(t * 7 + i), 1, s);
        });
    notes(kit, 6, 120);
    return {255, 220, 230, 255};
}

swfw::Rgba snow(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(110, 150, 220), QColor(220, 230, 250))), 0, 0);
    still(kit, kit.define(art::moon(26)), 470, 60);
    still(kit, kit.define(art::hills(QColor(235, 240, 255), QColor(250, 252, 255), 250)), 0, 0);
    still(kit, kit.define(art::house(QColor(250, 210, 170), QColor(200, 60, 60))), 430, 310);
    const std::uint16_t pine = kit.define(art::pine(110, true));
    // The gap after the second pine places the trees at x = 40, 130, 300 and 390.
    for (int i = 0; i < 4; ++i) still(kit, pine, 40 + i * 90 + (i > 1 ? 80 : 0), 320 + 10 * hash01(i), 0.7 + 0.3 * hash01(i + 1));
    still(kit, kit.define(art::snowman()), 270, 345);
    const std::uint16_t flake = kit.define(art::snowflake(7));
    for (int i = 0; i < 22; ++i) {
        const double x = 550 * hash01(i + 200), speed = 20 + 30 * hash01(i + 220), off = 420 * hash01(i + 240);
        const double s = 0.6 + 0.8 * hash01(i + 260);
        actor(kit, flake, [=](double t) {
            // Flakes fall over [-15, 415), drift ±20 px sideways and spin at 40°/s.
            return at(x + 20 * std::sin(t * 0.9 + i), std::fmod(off + speed * t, 430.0) - 15, t * 40, s, s);
        });
    }
    notes(kit, 3, 140);
    return {170, 190, 235, 255};
}

swfw::Rgba garden(SceneKit& kit, double) {
    still(kit, kit.define(art::sky(QColor(120, 200, 255), QColor(240, 255, 230))), 0, 0);
    sun(kit, 90, 70, 30);
    clouds(kit, 2, 40);
    still(kit, kit.define(art::hills(QColor(150, 220, 110), QColor(110, 195, 80), 240)), 0, 0);
    const QColor petals[] = {QColor(255, 100, 140), QColor(255, 210, 60), QColor(170, 110, 255), QColor(255, 140, 60)};
    std::uint16_t fl[4];
    for (int i = 0; i < 4; ++i) fl[i] = kit.define(art::flower(petals[i], 16));
    for (int i = 0; i < 9; ++i) {
        const double x = 30 + i * 62, y = 270 + 40 * hash01(i + 300), s = 0.8 + 0.5 * hash01(i + 310);
        kit.add({fl[i % 4], kit.nextDepth(), [=](double t) { return at(x, y, 10 * std::sin(t * 1.6 + i), s, s); }, nullptr, nullptr, {}});
    }
    const std::uint16_t wings = kit.defineMorph({swfw::MorphFillStyle::solid({255, 200, 60, 255}, {255, 140, 60, 255}),
                                                 swfw::MorphFillStyle::solid({120, 220, 255, 255}, {200, 120, 255, 255})},
                                                art::butterflyWings(1.0), art::butterflyWings(0.05));
    const std::uint16_t bbody = kit.define(art::butterflyBody());
    for (int i = 0; i < 2; ++i) {
        auto path = [=](double t) { return QPointF(275 + 200 * std::sin(t * 0.4 + i * 3), 160 + 50 * std::sin(t * 0.9 + i)); };
        kit.add({wings, kit.nextDepth(), [=](double t) { const QPointF p = path(t); return at(p.x(), p.y(), 15 * std::sin(t)); }, nullptr,
                 [=](double t) { return static_cast<std::uint16_t>(65535 * (0.5 + 0.5 * std::sin(t * 10 + i))); }, {}});
        actor(kit, bbody, [=](double t) { const QPointF p = path(t); return at(p.x(), p.y(), 15 * std::sin(t)); });
    }
    const std::uint16_t bee = kit.define(art::bee());
    for (int i = 0; i < 2; ++i)
        actor(kit, bee, [i](double t) {
            // The i * pi offset puts the two bees half a loop apart.
            const double a = t * 1.2 + i * kPi;
            // cos and sin(2a) trace a figure-eight around (275, 220). The x scale is -1 exactly
            // while sin a > 0, which is when x is decreasing.
            return at(275 + 150 * std::cos(a), 220 + 40 * std::sin(2 * a), 0, std::sin(a) > 0 ? -1 : 1, 1);
        });
    return {180, 230, 255, 255};
}

}  // namespace

QStringList sceneNames() {
    // Holds the same eight names as the map in buildScene; adding a scene means updating both.
    return {QStringLiteral("night"), QStringLiteral("farm"), QStringLiteral("forest"), QStringLiteral("river"),
            QStringLiteral("bridge"), QStringLiteral("party"), QStringLiteral("snow"), QStringLiteral("garden")};
}

swfw::Rgba buildScene(SceneKit& kit, const QString& scene, double seconds) {
    // The function-local static map is built on the first call and reused on later calls.
    static const std::map<QString, std::function<swfw::Rgba(SceneKit&, double)>> scenes = {
        {QStringLiteral("night"), night}, {QStringLiteral("farm"), farm},   {QStringLiteral("forest"), forest},
        {QStringLiteral("river"), river}, {QStringLiteral("bridge"), bridge}, {QStringLiteral("party"), party},
        {QStringLiteral("snow"), snow},   {QStringLiteral("garden"), garden}};
    const auto it = scenes.find(scene);
    // Unknown names, including an empty one, throw with the name quoted in the message.
    if (it == scenes.end()) throw std::runtime_error("unknown scene \"" + scene.toStdString() + "\"");
    // The background colour returned by the chosen scene is passed straight back to the caller.
    return it->second(kit, seconds);
}

}  // namespace democontent
