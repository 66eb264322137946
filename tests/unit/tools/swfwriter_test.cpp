// Byte-exact checks of the SWF writer's trickiest encodings: bit-packed
// records, tag headers, the 8.8 frame rate and the compressed bodies.

#include "swfw/swfw.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <functional>

namespace {

using swfw::BitWriter;
using swfw::Bytes;

struct PackCase {
    const char* name;
    std::function<void(BitWriter&)> write;
    Bytes expected;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class BitPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(BitPacking, WritesExpectedBytes) {
    BitWriter w;
    GetParam().write(w);
    EXPECT_EQ(w.take(), GetParam().expected);
}

swfw::Matrix scaled(double sx, double sy, std::int32_t x, std::int32_t y) {
    return swfw::Matrix::scaleAt(sx, sy, x, y);
}

swfw::Matrix rotateOnly(double r0, double r1) {
    swfw::Matrix m;
    m.scaleX = 0.0;
    m.scaleY = 0.0;
    m.rotate0 = r0;
    m.rotate1 = r1;
    return m;
}

swfw::CxForm addOnly() {
    swfw::CxForm c;
    c.addR = -255;
    c.addB = 10;
    return c;
}

swfw::CxForm tintNoAlpha() {
    swfw::CxForm c;
    c.mulR = c.mulG = c.mulB = 128;
    c.mulA = 50;  // ignored by the alpha-less record
    c.addR = 64;
    return c;
}

// Expected bytes come from an independent bit packer, not from this writer.
INSTANTIATE_TEST_SUITE_P(
    Records, BitPacking,
    ::testing::Values(
        PackCase{"stage_550x400", [](BitWriter& w) { w.rect(swfw::Rect::ofSize(11000, 8000)); },
                 {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
        PackCase{"rect_negative", [](BitWriter& w) { w.rect({-20, 20, -1, 1}); }, {0x35, 0x8A, 0x7E, 0x08}},
        PackCase{"rect_empty_needs_no_value_bits", [](BitWriter& w) { w.rect({}); }, {0x00}},
        PackCase{"matrix_identity", [](BitWriter& w) { w.matrix({}); }, {0x00}},
        PackCase{"matrix_translate", [](BitWriter& w) { w.matrix(swfw::Matrix::translate(20, 40)); },
                 {0x0E, 0x51, 0x40}},
        PackCase{"matrix_minus_one_takes_one_bit", [](BitWriter& w) { w.matrix(swfw::Matrix::translate(-1, 0)); },
                 {0x03, 0x00}},
        PackCase{"matrix_scale_16_16", [](BitWriter& w) { w.matrix(scaled(2.0, 0.5, 100, -100)); },
                 {0xCD, 0x00, 0x00, 0x08, 0x00, 0x02, 0x19, 0x27, 0x00}},
        PackCase{"matrix_rotate_skew", [](BitWriter& w) { w.matrix(rotateOnly(1.0, -1.0)); },
                 {0x83, 0x24, 0x00, 0x03, 0x00, 0x00, 0x00}},
        PackCase{"cxform_alpha_half", [](BitWriter& w) { w.cxformWithAlpha(swfw::CxForm::alpha(0.5)); },
                 {0x69, 0x00, 0x40, 0x10, 0x02, 0x00}},
        PackCase{"cxform_add_terms_only", [](BitWriter& w) { w.cxformWithAlpha(addOnly()); },
                 {0xA6, 0x02, 0x00, 0x05, 0x00, 0x00}},
        PackCase{"cxform_identity", [](BitWriter& w) { w.cxformWithAlpha({}); }, {0x04}},
        PackCase{"cxform_without_alpha", [](BitWriter& w) { w.cxform(tintNoAlpha()); },
                 {0xE5, 0x00, 0x80, 0x40, 0x10, 0x00, 0x00, 0x00}},
        PackCase{"fields_then_byte_pads", [](BitWriter& w) {
                     w.ub(5, 3);
                     w.sb(-2, 3);
                     w.u8(0xAB);
                 },
                 {0xB8, 0xAB}},
        PackCase{"fixed8_and_fixed16", [](BitWriter& w) {
                     w.fixed8(-1.5);
                     w.fixed16(1.25);
                 },
                 {0x80, 0xFE, 0x00, 0x40, 0x01, 0x00}},
        PackCase{"avm1_double_swaps_words", [](BitWriter& w) { w.f64(1.0); },
                 {0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitWriter, RefusesValuesWiderThanTheirField) {
    BitWriter w;
    EXPECT_THROW(w.ub(8, 3), std::invalid_argument);
    EXPECT_THROW(w.sb(4, 3), std::invalid_argument);
    EXPECT_THROW(w.sb(1, 0), std::invalid_argument);
    EXPECT_THROW(w.string(std::string("a\0b", 3)), std::invalid_argument);
}

struct HeaderCase {
    const char* name;
    std::uint16_t code;
    std::size_t length;
    bool forceLong;
    Bytes expectedHeader;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class TagHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TagHeader, ShortOrLongForm) {
    const HeaderCase& c = GetParam();
    Bytes out;
    swfw::appendTag(out, swfw::Tag(c.code, Bytes(c.length, 0x5A), c.forceLong));
    ASSERT_EQ(out.size(), c.expectedHeader.size() + c.length);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.expectedHeader.size())),
              c.expectedHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, TagHeader,
    ::testing::Values(HeaderCase{"show_frame", 1, 0, false, {0x40, 0x00}},
                      HeaderCase{"background_colour", 9, 3, false, {0x43, 0x02}},
                      HeaderCase{"longest_short_body", 26, 62, false, {0xBE, 0x06}},
                      HeaderCase{"63_bytes_takes_long_form", 26, 63, false, {0xBF, 0x06, 0x3F, 0x00, 0x00, 0x00}},
                      HeaderCase{"long_body", 39, 70000, false, {0xFF, 0x09, 0x70, 0x11, 0x01, 0x00}},
                      HeaderCase{"forced_long_for_small_sound_block", 19, 4, true,
                                 {0xFF, 0x04, 0x04, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagHeader, RefusesCodesWiderThanTenBits) {
    Bytes out;
    EXPECT_THROW(swfw::appendTag(out, swfw::Tag(std::uint16_t{1024}, {})), std::invalid_argument);
}

struct RateCase {
    double rate;
    std::uint8_t fraction, whole;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, StoredAsEightDotEight) {
    swfw::MovieHeader h;
    h.stage = {};
    h.frameRate = GetParam().rate;
    const Bytes file = swfw::Movie(h).serialize();
    // Header (8 bytes), a one-byte empty RECT, then the rate.
    ASSERT_GE(file.size(), 11u);
    EXPECT_EQ(file[9], GetParam().fraction);
    EXPECT_EQ(file[10], GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate,
                         ::testing::Values(RateCase{12.0, 0x00, 12}, RateCase{24.5, 0x80, 24},
                                           RateCase{29.97, 0xF8, 29}, RateCase{0.5, 0x80, 0}));

TEST(FrameRate, RefusesRatesOutsideTheField) {
    swfw::MovieHeader h;
    h.frameRate = 256.0;
    EXPECT_THROW(swfw::Movie(h).serialize(), std::invalid_argument);
}

swfw::Movie sampleMovie(swfw::Compression c) {
    swfw::MovieHeader h;
    h.version = 13;
    h.compression = c;
    swfw::Movie m(h);
    m.add(swfw::setBackgroundColor(swfw::Rgba::rgb(0x336699)));
    swfw::Shape s;
    const auto fill = s.addFill(swfw::FillStyle::solid(swfw::Rgba::rgb(0xFFCC00)));
    s.ellipse(0, 0, 400, 400, fill);
    m.add(swfw::defineShape(3, 1, s));
    for (int i = 0; i < 30; ++i) {
        swfw::Place p = i == 0 ? swfw::Place::add(1, 1) : swfw::Place::moveTo(1, {});
        p.matrix = swfw::Matrix::translate(100 * i, 50 * i);
        m.add(swfw::placeObject2(p));
        m.add(swfw::showFrame());
    }
    return m;
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Bytes inflate(const Bytes& packed, std::size_t size) {
    Bytes out(size);
    uLongf n = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &n, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    out.resize(n);
    return out;
}

Bytes unlzma(const Bytes& props, const Bytes& stream, std::size_t size) {
    // Rebuild the .lzma header a stock decoder wants: the properties and the
    // 64-bit uncompressed size.
    Bytes alone = props;
    for (int i = 0; i < 8; ++i) alone.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> (8 * i)));
    alone.insert(alone.end(), stream.begin(), stream.end());
    lzma_stream strm = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_decoder(&strm, UINT64_MAX), LZMA_OK);
    Bytes out(size + 16);
    strm.next_in = alone.data();
    strm.avail_in = alone.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    EXPECT_TRUE(ret == LZMA_STREAM_END || ret == LZMA_OK) << ret;
    out.resize(out.size() - strm.avail_out);
    lzma_end(&strm);
    return out;
}

TEST(Compression, BodiesRoundTripToTheUncompressedFile) {
    const Bytes plain = sampleMovie(swfw::Compression::None).serialize();
    ASSERT_EQ(Bytes(plain.begin(), plain.begin() + 3), (Bytes{'F', 'W', 'S'}));
    EXPECT_EQ(plain[3], 13);
    EXPECT_EQ(le32(plain, 4), plain.size());
    const Bytes body(plain.begin() + 8, plain.end());

    const Bytes cws = sampleMovie(swfw::Compression::Zlib).serialize();
    EXPECT_EQ(Bytes(cws.begin(), cws.begin() + 4), (Bytes{'C', 'W', 'S', 13}));
    EXPECT_EQ(le32(cws, 4), plain.size()) << "the length counts the uncompressed file";
    EXPECT_EQ(inflate(Bytes(cws.begin() + 8, cws.end()), body.size()), body);

    const Bytes zws = sampleMovie(swfw::Compression::Lzma).serialize();
    EXPECT_EQ(Bytes(zws.begin(), zws.begin() + 4), (Bytes{'Z', 'W', 'S', 13}));
    EXPECT_EQ(le32(zws, 4), plain.size());
    EXPECT_EQ(le32(zws, 8), zws.size() - 17) << "bytes 8..11 count the LZMA data after the 5 property bytes";
    EXPECT_EQ(unlzma(Bytes(zws.begin() + 12, zws.begin() + 17), Bytes(zws.begin() + 17, zws.end()), body.size()),
              body);
}

TEST(Movie, CountsFramesAndEndsWithEndTag) {
    const Bytes plain = sampleMovie(swfw::Compression::None).serialize();
    // 550x400 stage RECT is 9 bytes: frame count follows the 2-byte rate.
    EXPECT_EQ(plain[19] | plain[20] << 8, 30);
    EXPECT_EQ(plain[plain.size() - 2], 0x00);
    EXPECT_EQ(plain[plain.size() - 1], 0x00);
}

TEST(Sprite, FrameCountAndEndTagAreAdded) {
    const swfw::Tag sprite = swfw::defineSprite(7, {swfw::showFrame(), swfw::showFrame()});
    EXPECT_EQ(sprite.body, (Bytes{0x07, 0x00, 0x02, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00}));
}

TEST(Shape, EdgesPickTheShortestForm) {
    swfw::Shape s;
    s.moveTo(0, 0).lineTo(100, 0).lineTo(100, 1).curveTo(0, 1, -4, 1);
    BitWriter w;
    swfw::writeShapeRecords(w, s.records, 0, 0, 1);
    // moveTo(0,0): 0 00001 00000 | horizontal 11 0101 0 0 01100100 |
    // vertical 11 0000 0 1 01 | curve 10 0010 0 1 0 1 0 1 0 1 ... end 000000.
    BitWriter expected;
    expected.ub(0b000001, 6);
    expected.ub(0, 5);
    expected.ub(0b11, 2); expected.ub(8 - 2, 4); expected.ub(0, 1); expected.ub(0, 1); expected.sb(100, 8);
    expected.ub(0b11, 2); expected.ub(0, 4); expected.ub(0, 1); expected.ub(1, 1); expected.sb(1, 2);
    expected.ub(0b10, 2); expected.ub(8 - 2, 4);
    expected.sb(-100, 8); expected.sb(0, 8); expected.sb(-4, 8); expected.sb(0, 8);
    expected.ub(0, 6);
    EXPECT_EQ(w.take(), expected.take());
}

TEST(Shape, RefusesEdgesWiderThanSeventeenBits) {
    swfw::Shape s;
    s.moveTo(0, 0).lineTo(70000, 0);
    BitWriter w;
    EXPECT_THROW(swfw::writeShapeRecords(w, s.records, 0, 0, 1), std::invalid_argument);
}

TEST(Actions, RecordsAndPushTypes) {
    swfw::Actions a;
    a.stop().gotoFrame(3).push({swfw::PushValue(std::string("x")), swfw::PushValue(std::int32_t{-1}),
                                swfw::PushValue(swfw::ConstantRef{300})});
    EXPECT_EQ(a.withEnd(), (Bytes{0x07, 0x81, 0x02, 0x00, 0x03, 0x00, 0x96, 0x0B, 0x00, 0x00, 'x', 0x00, 0x07,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x2C, 0x01, 0x00}));
}

// Script text: a statement as the records a compiler writes for it, and
// text that is not a script refused with where it went wrong.
TEST(Script, CompilesToActionRecords) {
    EXPECT_EQ(swfw::compileScript("trace('a');").code(),
              (Bytes{0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x26, 0x96, 0x01, 0x00, 0x03, 0x17}));
    EXPECT_EQ(swfw::compileScript("x.y = 1;").code().size(),
              swfw::compileScript("x.y = 2; // comment").code().size());
    // delete: Delete2 for a name, Delete for a member.
    EXPECT_EQ(swfw::compileScript("delete a;").code(),
              (Bytes{0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x3B, 0x17}));
    EXPECT_EQ(swfw::compileScript("delete a.b;").code(),
              (Bytes{0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x1C, 0x96, 0x03, 0x00, 0x00, 'b', 0x00, 0x3A, 0x17}));
    // for..in: Enumerate2, then each key until the end marker, which is popped.
    EXPECT_EQ(swfw::compileScript("for (k in o) ;").code(),
              (Bytes{0x96, 0x03, 0x00, 0x00, 'o', 0x00, 0x1C, 0x55, 0x4C, 0x96, 0x01, 0x00, 0x02, 0x49,
                     0x9D, 0x02, 0x00, 0x0D, 0x00, 0x96, 0x03, 0x00, 0x00, 'k', 0x00, 0x4D, 0x1D,
                     0x99, 0x02, 0x00, 0xE8, 0xFF, 0x17}));
    // with: the object, then ActionWith with the block's size.
    EXPECT_EQ(swfw::compileScript("with (o) ;").code(), (Bytes{0x96, 0x03, 0x00, 0x00, 'o', 0x00, 0x1C, 0x94, 0x02, 0x00, 0x00, 0x00}));
    for (const char* bad : {"trace(", "var = 1;", "1 = 2;", "'open", "a @ b", "function f( { }", "delete 1;",
                            "for (k of o) ;"})
        EXPECT_THROW(swfw::compileScript(bad), std::invalid_argument) << bad;
}

TEST(Mp3StreamBlock, CarriesSampleCountAndSeek) {
    const swfw::Tag t = swfw::mp3StreamBlock(1470, -12, {0xFF, 0xF3});
    EXPECT_EQ(t.body, (Bytes{0xBE, 0x05, 0xF4, 0xFF, 0xFF, 0xF3}));
    EXPECT_TRUE(t.forceLongHeader);
}

}  // namespace
