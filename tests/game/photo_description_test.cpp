/*
 * Checks the words put into a photo's JPEG file at three levels: the metadata bytes, the sentence
 * built from a cat's look, and the full run from finish screen to stored and shared file. The byte
 * tests split a JPEG into its header segments before and after describing it, and compare the two
 * lists and the compressed data that follows. The sentence tests need no game, only a look's
 * values. The last test dresses a cat, keeps and shares its photo in three languages, and has
 * Pillow read both files, so that the reader shares no code with the writer.
 */
#include "KeptHttp.h"
#include "classes/Favourites.h"
#include "classes/PhotoDescription.h"
#include "classes/PhotoMetadata.h"
#include "finish_fixture.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The header segments of a JPEG up to the start of its compressed data: marker and payload.
struct Segment {
    uint8_t marker;
    std::string payload;
};
// The marker and its length field of 4, without the two bytes of the interval itself, so a search
// finds the segment whatever the interval is.
constexpr uint8_t kRestartInterval[] = {0xFF, 0xDD, 0x00, 0x04};

// Starts at 2, past the start-of-image marker, and steps from segment to segment by their
// big-endian lengths. A length counts its own two bytes but not the marker: for FF E0 00 10 it is
// 16, so the payload is 14 bytes and the next marker lies 18 bytes on. Lengths are taken as they
// stand, so the input must be a whole JPEG.
std::vector<Segment> segmentsOf(const Bytes& jpeg, std::size_t* dataStart = nullptr) {
    std::vector<Segment> out;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        out.push_back({jpeg[at + 1], std::string(jpeg.begin() + long(at) + 4,
                                                 jpeg.begin() + long(at + 2 + length))});
        at += 2 + length;
    }
    // This is the offset of the start-of-scan marker itself, so a comparison from here on covers
    // the scan header as well as the compressed data.
    if (dataStart) *dataStart = at;
    return out;
}

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// EXIF and XMP both live in APP1 segments (0xE1), so only the identifier at the start of the
// payload tells them apart.
int countOf(const std::vector<Segment>& segments, std::string_view prefix) {
    int n = 0;
    for (const auto& s : segments)
        n += s.marker == 0xE1 && startsWith(s.payload, prefix);
    return n;
}

Bytes smallJpeg() {
    platform::PictureCodec codec;
    ui::Bitmap picture(40, 24, ui::Bitmap::Kind::Opaque, 0xff3366cc);
    picture.fillRect({0, 5, 20, 3}, 0xffffee00);
    return codec.encodeJpeg(picture, 80);
}

// Three bands of 16 rows joined by restart markers, as a large photo is encoded.
Bytes bandedJpeg() {
    platform::PictureCodec codec;
    ui::Bitmap picture(40, 48, ui::Bitmap::Kind::Opaque, 0xff3366cc);
    // The stripe covers rows 14 to 19 and so crosses the edge between the first two bands at row
    // 16.
    picture.fillRect({0, 14, 20, 6}, 0xffffee00);
    const Bytes jpeg = codec.encodeJpegInBands(picture, 80, 16);
    // Without a restart interval in the file, the tests that use it would pass without covering
    // the banded case.
    EXPECT_NE(std::search(jpeg.begin(), jpeg.end(), std::begin(kRestartInterval),
                          std::end(kRestartInterval)),
              jpeg.end());
    return jpeg;
}

// The lengths are given because both identifiers hold zero bytes, at which a view made from the
// bare literal would end. The XMP one is 28 characters and its closing zero.
constexpr std::string_view kExif{"Exif\0\0", 6};
constexpr std::string_view kXmp{"http://ns.adobe.com/xap/1.0/\0", 29};

// Describing a JPEG keeps every segment it had and its compressed data, byte for byte.
void checkDescribedKeepsThePicture(const Bytes& original) {
    std::size_t originalData = 0;
    const auto before = segmentsOf(original, &originalData);
    // The original must have neither segment, or the filter below would also drop segments that
    // were there before describing.
    ASSERT_EQ(countOf(before, kExif) + countOf(before, kXmp), 0);

    // The accented letters take two bytes each in UTF-8, and &, < and > must be escaped in XML, so
    // the two segments have to hold this text differently.
    const std::string text = "A grey cat on the beach, saying: Caf\xC3\xA9 & <cr\xC3\xA8me>";
    const Bytes described = PhotoMetadata::describe(original, text);
    std::size_t describedData = 0;
    const auto after = segmentsOf(described, &describedData);

    // The compressed picture and every segment it had are there unchanged, in order; the
    // JFIF segment is still first.
    EXPECT_TRUE(std::equal(original.begin() + long(originalData), original.end(),
                           described.begin() + long(describedData), described.end()));
    std::vector<Segment> kept;
    for (const auto& s : after)
        if (!(s.marker == 0xE1 && (startsWith(s.payload, kExif) || startsWith(s.payload, kXmp))))
            kept.push_back(s);
    // Stops here on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(kept.size(), before.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].marker, before[i].marker);
        EXPECT_EQ(kept[i].payload, before[i].payload);
    }
    ASSERT_EQ(before.front().marker, 0xE0) << "the encoder writes a JFIF segment";
    EXPECT_EQ(after.front().marker, 0xE0);

    ASSERT_EQ(countOf(after, kExif), 1);
    ASSERT_EQ(countOf(after, kXmp), 1);
    // EXIF holds the plain UTF-8 text closed by a zero byte; XMP holds it with the markup
    // characters escaped, right up to the end of its list item.
    for (const auto& s : after) {
        if (startsWith(s.payload, kExif)) {
            EXPECT_NE(s.payload.find(text + '\0'), std::string::npos);
        }
        if (startsWith(s.payload, kXmp)) {
            EXPECT_NE(s.payload.find("Caf\xC3\xA9 &amp; &lt;cr\xC3\xA8me&gt;</rdf:li>"),
                      std::string::npos)
                << s.payload;
        }
    }

    platform::PictureCodec codec;
    auto a = codec.decode(original), b = codec.decode(described);
    ASSERT_TRUE(a && b);
    // Equal pixel counts keep the comparison below, at four bytes a pixel, within both bitmaps.
    ASSERT_EQ(a->width() * a->height(), b->width() * b->height());
    EXPECT_TRUE(std::equal(a->data(), a->data() + a->width() * a->height() * 4, b->data()));
}

} // namespace

TEST(PhotoMetadata, TheDescriptionIsAddedAndThePictureKeptByteForByte) {
    // A photo encoded in bands carries a restart interval among its headers and restart
    // markers in its data; both must come through as they are.
    for (const Bytes& original : {smallJpeg(), bandedJpeg()}) {
        // Names the failing picture by its file size. A fatal failure in the helper only leaves
        // the helper, so the second picture is still checked.
        SCOPED_TRACE(original.size());
        checkDescribedKeepsThePicture(original);
    }
}

TEST(PhotoMetadata, ASecondDescriptionReplacesTheFirstAndOtherBytesAreLeftAlone) {
    const Bytes once = PhotoMetadata::describe(smallJpeg(), "first words");
    const Bytes twice = PhotoMetadata::describe(once, "second");
    const auto segments = segmentsOf(twice);
    EXPECT_EQ(countOf(segments, kExif), 1);
    EXPECT_EQ(countOf(segments, kXmp), 1);
    EXPECT_EQ(std::string(twice.begin(), twice.end()).find("first words"), std::string::npos);

    // Nothing at all, the start of a GIF, and a JPEG whose first segment claims 0x40 = 64 bytes
    // where the file ends after one byte of payload. Each must come back unchanged.
    const std::vector<Bytes> notJpegs = {
        {}, {'G', 'I', 'F', '8'}, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 0x01}};
    for (const auto& bytes : notJpegs)
        EXPECT_EQ(PhotoMetadata::describe(bytes, "words"), bytes);
}

TEST(PhotoMetadata, TheDescriptionIsReadBackFromTheFile) {
    // Three bytes and its end fit in the entry itself; longer texts lie after it.
    for (const std::string text : {"Hi!", "A", "A grey cat, saying: Caf\xC3\xA9!"})
        EXPECT_EQ(PhotoMetadata::descriptionOf(PhotoMetadata::describe(smallJpeg(), text)), text);
    EXPECT_EQ(PhotoMetadata::descriptionOf(smallJpeg()), "");
    const Bytes described = PhotoMetadata::describe(smallJpeg(), "A long enough description");
    // Cut short anywhere, the file gives no words rather than wrong ones or a crash.
    for (std::size_t n = 0; n < 120; ++n) {
        // Short cuts end before the description is complete and must give nothing; once a cut lies
        // beyond it, the full text is a right answer too.
        const std::string got =
            PhotoMetadata::descriptionOf(Bytes(described.begin(), described.begin() + long(n)));
        EXPECT_TRUE(got.empty() || got == "A long enough description") << n;
    }
}

TEST(PhotoMetadata, LongDescriptionsAreCutBetweenCharacters) {
    // The limit counts bytes. At 3 it would split the two-byte é, which is dropped whole; at 4 it
    // fits. Two three-byte euro signs under a limit of 5 leave one.
    EXPECT_EQ(PhotoMetadata::cutUtf8("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(PhotoMetadata::cutUtf8("ab\xC3\xA9", 4), "ab\xC3\xA9");
    EXPECT_EQ(PhotoMetadata::cutUtf8("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
    // A segment's 16-bit length counts its own two bytes, so the payload can be at most 65535 - 2
    // = 65533 bytes, less than this text.
    const Bytes described = PhotoMetadata::describe(smallJpeg(), std::string(70000, 'x'));
    for (const auto& s : segmentsOf(described))
        EXPECT_LE(s.payload.size(), 65533u);
}

TEST(PhotoDescriptionWords, TheSentenceNamesTheColourTheSceneAndTheWords) {
    struct Case {
        PhotoDescription::Look look;
        const char* sentence;
    };
    // Scene 99 has no phrase, so the place is left out. The two lists are joined in order, with
    // commas and a last "and", and a comma then sets them off from the place. Spoken words end the
    // sentence as typed, without an added full stop; with no words, the sentence closes with one.
    const Case cases[] = {
        {{0x8C8C8C, 1, "Bonjour!"}, "A grey cat in the garden, saying: Bonjour!"},
        {{0xD27A2A, 2, ""}, "A ginger cat on the beach."},
        {{0xF4E6C8, 9, "Hi"}, "A cream cat under the sea, saying: Hi"},
        {{0x151515, 4, ""}, "A black cat in space."},
        {{0x5A3A22, 0, ""}, "A brown cat in a cosy room."},
        {{0x2F6FD0, 99, ""}, "A blue cat."},
        {{0x8C8C8C, 1, "Bonjour!", {"round teddy ears"}, {"a red beret", "a yellow bow tie"}},
         "A grey cat with round teddy ears, a red beret and a yellow bow tie, in the garden, "
         "saying: Bonjour!"},
        {{0xD27A2A,
          2,
          "",
          {},
          {"aviator sunglasses", "an orange scarf", "a star tattoo", "red sneakers"}},
         "A ginger cat with aviator sunglasses, an orange scarf, a star tattoo and red sneakers, "
         "on "
         "the beach."},
        {{0x151515,
          99,
          "",
          {"pointed ears", "big green eyes", "a smile", "a white bib", "a curved tail"}},
         "A black cat with pointed ears, big green eyes, a smile, a white bib and a curved tail."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoDescription::sentence(c.look), c.sentence) << c.sentence;
}

// The whole road: the dressed cat's photo kept as a favourite and handed to the share
// sheet, and read back by a photo library that knows nothing of the game.
class PhotoDescriptionRun : public FinishFixture {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        // The panel shares only with a network client at hand.
        http_ = &kept_;
    }
    KeptHttp kept_;

    // What Pillow reads from the file: the EXIF ImageDescription and the XMP dc:description,
    // one a line.
    static std::string readByPillow(const std::filesystem::path& file) {
        // Pillow may give the EXIF text as a string decoded as Latin-1; encoding it back restores
        // the bytes, which are then read as UTF-8. The XML parser undoes the escapes in the XMP. A
        // missing description gives an empty line, so the output keeps its two lines.
        const std::string script =
            "import sys, xml.etree.ElementTree as ET\n"
            "from PIL import Image\n"
            "im = Image.open(sys.argv[1])\n"
            "exif = im.getexif().get(270, '')\n"
            "if isinstance(exif, bytes): exif = exif.decode('utf-8')\n"
            "else: exif = exif.encode('latin-1').decode('utf-8')\n"
            "ns = {'dc': 'http://purl.org/dc/elements/1.1/', 'rdf': "
            "'http://www.w3.org/1999/02/22-rdf-syntax-ns#'}\n"
            "xmpId = b'http://ns.adobe.com/xap/1.0/\\x00'\n"
            "xmp = next((d[len(xmpId):] for m, d in im.applist if m == 'APP1' and "
            "d.startswith(xmpId)), b'')\n"
            "li = ET.fromstring(xmp).find('.//dc:description/rdf:Alt/rdf:li', ns) if xmp else "
            "None\n"
            "sys.stdout.write(exif + '\\n' + (li.text if li is not None else '') + '\\n')\n";
        const auto scriptFile = file.parent_path() / "read.py";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before Python starts.
        std::ofstream(scriptFile) << script;
        // Errors join the output, so a Python traceback shows up in the failed comparison. The
        // single quotes let paths hold spaces.
        const std::string cmd =
            "'" MIMBLET_PYTHON3 "' '" + scriptFile.string() + "' '" + file.string() + "' 2>&1";
        std::string out;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return "cannot run python3";
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
        return out;
    }
};

// In each language the sentence is the catalogue's, in the file as on the share sheet.
TEST_F(PhotoDescriptionRun, AStoredFavouriteAndASharedFileSayWhatThePhotoShows) {
    struct Case {
        const char* language;
        const char* sentence; // of the default cat in a beret, saying "Bonjour!"
    };
    // The languages come as a bare code, with an underscore and with a hyphen, and each must find
    // its catalogue. French and German put the spoken words in a sentence of their own, and French
    // has a no-break space before the colon.
    const Case cases[] = {
        {"en", "A ginger cat with pointed ears, big green eyes, a smile, a curved tail and a red "
               "beret, in a cosy room, saying: Bonjour!"},
        {"fr_FR",
         "Un chat roux avec des oreilles pointues, de grands yeux verts, un sourire, une "
         "queue recourbée et un béret rouge, dans une pièce douillette. Il dit\xC2\xA0: Bonjour!"},
        {"de-AT", "Eine rote Katze mit spitzen Ohren, großen grünen Augen, einem Lächeln, einem "
                  "gebogenen Schwanz und einer roten Baskenmütze, in einem gemütlichen Zimmer. Sie "
                  "sagt: Bonjour!"},
    };
    // Favourites from earlier languages stay in the store, so the passes read numbers 1, 2 and 3.
    int favourites = 0; // one store for every language
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before build(), so each pass builds its game with it already chosen.
        speak(c.language);
        build();
        toFinishScreen();
        play("tap btnPnlText\nfocus txtField\ntype Bonjour!\nblur\ntap btnDone\n");
        ASSERT_TRUE(cat_->displayText->visible());
        // Item 0 of the hats is the empty one: the seventh drawn hat is the beret.
        cat_->putItem(Globals::HATS, 7);
        // The favourite and the mail each act after a second's wait, hence an advance of 1000
        // after each press. The hat goes on before the photo panel opens, so that the photo and
        // its words include it.
        play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\ntap btnDone\ntap btnMail\nadvance "
             "1000\n");

        const std::string expected = c.sentence;
        // The sentence made afresh from the cat and the one the panel keeps must agree before the
        // files are compared with either.
        EXPECT_EQ(PhotoDescription::sentence(PhotoDescription::of(*cat_)), expected);
        EXPECT_EQ(panel_->photoDescription, expected);

        const auto stored = Favourites(*store_).read(++favourites);
        ASSERT_TRUE(stored.has_value());
        const auto favourite = dir_ / "favourite.jpg";
        // Closed at the end of the statement, so Pillow reads a complete file; each pass
        // overwrites the one before.
        std::ofstream(favourite, std::ios::binary)
            .write(reinterpret_cast<const char*>(stored->data()), std::streamsize(stored->size()));
        // The first line is the EXIF description and the second the XMP one, and both carry the
        // same sentence.
        EXPECT_EQ(readByPillow(favourite), expected + "\n" + expected + "\n");

        const auto shared = system_->takeShared();
        ASSERT_EQ(shared.size(), 1u);
        EXPECT_EQ(readByPillow(shared[0].path), expected + "\n" + expected + "\n");
        EXPECT_EQ(shared[0].text, expected) << "the share sheet's words";
    }
}
