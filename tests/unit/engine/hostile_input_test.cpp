// Hostile and broken movies: each must fail cleanly, within the Limits, and keep
// whatever is still usable.

#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"

namespace swf {
namespace {

std::vector<uint8_t> header(char sig, uint32_t declaredLength) {
    // Signature, version 10, declared length, a 1x1 px stage, 12 fps, 1 frame.
    std::vector<uint8_t> h = {uint8_t(sig), 'W', 'S', 10};
    for (int i = 0; i < 4; ++i) h.push_back(uint8_t(declaredLength >> (8 * i)));
    return h;
}

std::vector<uint8_t> zlib(const std::vector<uint8_t>& data) { return swfw::zlibCompress(data); }

bool hasError(const Movie& m, ErrorKind kind, uint16_t code) {
    for (const ParseError& e : m.errors)
        if (e.kind == kind && e.tagCode == code) return true;
    return false;
}

struct HostileCase {
    std::string name;
    std::function<void()> run;
};

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> v;
    v.push_back({"TruncatedFile", [] {
                     auto full = test::movieBytes({test::squareShape(1, swfw::Rgba::rgb(0xff0000)),
                                                   swfw::placeObject2(swfw::Place::add(1, 1)),
                                                   swfw::showFrame()});
                     // Cut inside the shape tag: the header and earlier tags survive.
                     std::vector<uint8_t> cut(full.begin(), full.begin() + 30);
                     auto r = parseMovie(cut);
                     ASSERT_TRUE(r.ok());
                     EXPECT_TRUE(r->truncated);
                     EXPECT_TRUE(hasError(*r, ErrorKind::Truncated, 2));
                     // Cut inside the header itself.
                     std::vector<uint8_t> tiny(full.begin(), full.begin() + 10);
                     auto r2 = parseMovie(tiny);
                     ASSERT_FALSE(r2.ok());
                     EXPECT_EQ(r2.error().kind, ErrorKind::Truncated);
                 }});
    v.push_back({"TagLengthPastTheEnd", [] {
                     auto bytes = test::movieBytes({swfw::showFrame()});
                     bytes.resize(bytes.size() - 2);  // drop End
                     size_t at = bytes.size();
                     // DoAction (12) claiming 1000 bytes in the long form, 3 present.
                     bytes.push_back(uint8_t((12 << 6) | 0x3f));
                     bytes.push_back(uint8_t(12 >> 2));
                     for (uint32_t len = 1000, i = 0; i < 4; ++i)
                         bytes.push_back(uint8_t(len >> (8 * i)));
                     bytes.insert(bytes.end(), {0x07, 0x06, 0x00});
                     // The header counts the appended bytes (Flash reads no further than it says).
                     for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(bytes.size() >> (8 * i));
                     auto r = parseMovie(bytes);
                     ASSERT_TRUE(r.ok());
                     ASSERT_FALSE(r->errors.empty());
                     EXPECT_EQ(r->errors[0].kind, ErrorKind::Truncated);
                     EXPECT_EQ(r->errors[0].tagCode, 12);
                     EXPECT_EQ(r->errors[0].offset, at);
                     // The bytes that are there are still used.
                     ASSERT_EQ(r->tags.size(), 2u);
                     EXPECT_EQ(std::get<DoAction>(r->tags[1].body).actions.size(), 3u);
                 }});
    v.push_back({"BytesPastTheDeclaredLength", [] {
                     // A header that declares fewer bytes than the file has: the rest
                     // is not part of the movie.
                     auto bytes = test::movieBytes({swfw::showFrame()});
                     bytes.resize(bytes.size() - 2);  // drop End
                     uint32_t declared = uint32_t(bytes.size());
                     auto extra = test::movieBytes(
                         {swfw::setBackgroundColor(swfw::Rgba::rgb(0xff0000)), swfw::showFrame()});
                     bytes.insert(bytes.end(), extra.begin() + 21, extra.end());
                     for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(declared >> (8 * i));
                     auto r = parseMovie(bytes);
                     ASSERT_TRUE(r.ok());
                     ASSERT_EQ(r->tags.size(), 1u);
                     EXPECT_TRUE(std::holds_alternative<ShowFrame>(r->tags[0].body));
                 }});
    v.push_back({"HeaderClaimingFourGiB", [] {
                     // A compressed movie whose header claims 4 GiB: only what the
                     // stream really holds is allocated.
                     auto plain = test::movieBytes({swfw::showFrame()});
                     std::vector<uint8_t> body(plain.begin() + 8, plain.end());
                     auto file = header('C', 0xffffffffu);
                     auto z = zlib(body);
                     file.insert(file.end(), z.begin(), z.end());
                     auto r = parseMovie(file);
                     ASSERT_TRUE(r.ok());
                     EXPECT_EQ(r->header.declaredLength, 0xffffffffu);
                     EXPECT_EQ(r->uncompressedSize, plain.size());
                     EXPECT_EQ(r->header.frameCount, 1);
                 }});
    v.push_back({"ZlibBomb", [] {
                     // 64 MiB of zeros compress to ~64 KiB; the cap is 4 MiB.
                     std::vector<uint8_t> zeros(64u << 20, 0);
                     auto file = header('C', 0xffffffffu);
                     auto z = zlib(zeros);
                     file.insert(file.end(), z.begin(), z.end());
                     Limits limits;
                     limits.maxDecompressedBytes = 4u << 20;
                     auto r = parseMovie(file, limits);
                     ASSERT_FALSE(r.ok());
                     EXPECT_EQ(r.error().kind, ErrorKind::LimitExceeded);
                 }});
    v.push_back({"NotAMovie", [] {
                     std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
                     auto r = parseMovie(gif);
                     ASSERT_FALSE(r.ok());
                     EXPECT_EQ(r.error().kind, ErrorKind::BadSignature);
                 }});
    v.push_back({"MillionShapeRecords", [] {
                     swfw::Shape s;
                     uint32_t f = s.addFill(swfw::FillStyle::solid(swfw::Rgba::rgb(0)));
                     s.fill1(f).moveTo(0, 0);
                     for (int i = 0; i < 1000000; ++i)
                         s.lineTo((i & 1) ? 0 : 20, (i >> 1) & 1 ? 20 : 0);
                     auto bytes = test::movieBytes(
                         {swfw::defineShape(1, 1, s),
                          swfw::setBackgroundColor(swfw::Rgba::rgb(0xabcdef)), swfw::showFrame()});
                     auto r = parseMovie(bytes);
                     ASSERT_TRUE(r.ok());
                     EXPECT_TRUE(hasError(*r, ErrorKind::LimitExceeded, 2));
                     // The shape is skipped (kept raw); the rest of the movie plays.
                     EXPECT_TRUE(std::holds_alternative<UnknownTag>(r->tags[0].body));
                     EXPECT_TRUE(std::holds_alternative<SetBackgroundColor>(r->tags[1].body));
                 }});
    v.push_back({"SpritesNestedTooDeep", [] {
                     swfw::Tag t = swfw::defineSprite(1, {swfw::showFrame()});
                     for (int i = 0; i < 10; ++i)
                         t = swfw::defineSprite(uint16_t(i + 2), {t, swfw::showFrame()});
                     auto r = parseMovie(test::movieBytes({t, swfw::showFrame()}));
                     ASSERT_TRUE(r.ok());
                     EXPECT_TRUE(hasError(*r, ErrorKind::LimitExceeded, 39));
                 }});
    v.push_back({"MalformedTagIsSkipped", [] {
                     // DefineShape with an impossible fill style type (0x77).
                     std::vector<uint8_t> body = {1, 0, 0x08, 0, 1, 0x77, 0};
                     auto r = parseMovie(test::movieBytes({swfw::raw(2, body), swfw::showFrame()}));
                     ASSERT_TRUE(r.ok());
                     EXPECT_TRUE(hasError(*r, ErrorKind::Malformed, 2));
                     EXPECT_TRUE(std::holds_alternative<ShowFrame>(r->tags[1].body));
                 }});
    v.push_back({"SpriteThatPlacesItself", [] {
                     Limits limits;
                     limits.maxDisplayDepthNesting = 16;
                     auto l = test::load(
                         {swfw::defineSprite(
                              1, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
                          swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()},
                         10, limits);
                     ASSERT_TRUE(l.stage);
                     for (int i = 0; i < 5; ++i) l.stage->runFrame(83);
                     // The chain stops at the nesting cap instead of recursing forever.
                     int depth = 0;
                     const DisplayObject* o = l.stage->root().children().at(1);
                     while (o && o->kind() == DisplayKind::MovieClip) {
                         ++depth;
                         o = static_cast<const MovieClip*>(o)->children().at(1);
                     }
                     EXPECT_GT(depth, 1);
                     EXPECT_LE(depth, limits.maxDisplayDepthNesting);
                 }});
    return v;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, FailsCleanly) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(Movies, HostileInput, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& i) {
                             return i.param.name;
                         });

}  // namespace
}  // namespace swf
