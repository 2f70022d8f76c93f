/*
 * Checks how ui::MessageCatalogue reads binary gettext catalogues, using files built in memory by
 * a small writer that can vary the byte order and the revision. One test reads such files back
 * through translate, has and ids; the next damages a good file in several ways and matches the
 * reason carried by the Malformed exception. The last covers the step from a device language tag
 * to a catalogue name.
 */
#include "ui/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::MessageCatalogue;

// A .mo file as msgfmt lays it out: the header, the two tables of (length, offset), then the
// strings, each ending in a NUL. `bigEndian` writes the other byte order.
std::string moFile(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian = false,
                   uint32_t revision = 0) {
    std::string out;
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += char(bigEndian ? (v >> (8 * (3 - i))) & 0xff : (v >> (8 * i)) & 0xff);
    };
    const auto n = uint32_t(entries.size());
    // Offsets count from the start of the file, and the seven header words take 28 bytes. With two
    // entries the originals table is at 28, the translations at 44 and the strings at 60.
    const uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
    word(0x950412de);
    word(revision);
    word(n);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string pool;
    std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
    for (const auto& [id, text] : entries) {
        // The offset is taken before the string joins the pool, and the length leaves out the
        // closing NUL. The tables come before the strings in the file, so positions are collected
        // here and written afterwards.
        ids.push_back({uint32_t(id.size()), strings + uint32_t(pool.size())});
        pool += id + '\0';
    }
    for (const auto& [id, text] : entries) {
        texts.push_back({uint32_t(text.size()), strings + uint32_t(pool.size())});
        pool += text + '\0';
    }
    for (const auto& [length, offset] : ids) {
        word(length);
        word(offset);
    }
    for (const auto& [length, offset] : texts) {
        word(length);
        word(offset);
    }
    return out + pool;
}

const std::string kHeader = "Content-Type: text/plain; charset=UTF-8\n";

} // namespace

TEST(MessageCatalogue, ReadsEitherByteOrderAndFallsBackToTheId) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const auto catalogue = MessageCatalogue::parse(moFile(
            {{"", kHeader}, {"Yes", "Oui"}, {"[type here...]", "[écris ici...]"}, {"Later", ""}},
            bigEndian, 1));
        EXPECT_EQ(catalogue.translate("Yes"), "Oui");
        EXPECT_EQ(catalogue.translate("[type here...]"), "[écris ici...]");
        // Untranslated and unknown messages are their English text.
        EXPECT_EQ(catalogue.translate("Later"), "Later");
        EXPECT_EQ(catalogue.translate("No"), "No");
        EXPECT_FALSE(catalogue.has("Later"));
        EXPECT_EQ(catalogue.ids(), (std::vector<std::string>{"Yes", "[type here...]"}));
    }
    // A plural message stands for its first form.
    const auto plural = MessageCatalogue::parse(
        moFile({{std::string("photo\0photos", 12), std::string("foto\0fotos", 10)}}));
    // The explicit lengths 12 and 10 keep the inner NUL, where a bare literal would end. The
    // lookup key is only the part of the id before that NUL.
    EXPECT_EQ(plural.translate("photo"), "foto");
}

TEST(MessageCatalogue, MalformedFilesAreRefusedWithTheirReason) {
    const std::string good = moFile({{"", kHeader}, {"Yes", "Ja"}});
    auto patched = [&](std::size_t at, uint8_t byte) {
        std::string s = good;
        s[at] = char(byte);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Byte 8 is the low byte of the count, so 0xff claims 255 entries, whose two tables need 4080
    // bytes. Byte 35 is the top byte of the first id's offset and turns 60 into 0x7f00003c. The
    // 40-byte cut ends inside the originals table, which spans 28 to 43.
    const Case cases[] = {
        {"empty", "", "too short"},
        {"another file", std::string(64, 'x'), "does not start as a catalogue"},
        {"cut in its tables", good.substr(0, 40), "tables run past the end"},
        {"cut in its strings", good.substr(0, good.size() - 2), "runs past the end"},
        {"a string without its NUL", good.substr(0, good.size() - 1) + "!", "runs past the end"},
        {"a later format", moFile({{"Yes", "Ja"}}, false, 2u << 16), "revision"},
        {"a count past the file", patched(8, 0xff), "tables run past the end"},
        {"an offset past the file", patched(28 + 4 + 3, 0x7f), "runs past the end"},
        {"Latin-1 text", moFile({{"Yes", "S\xed"}}), "not UTF-8"},
        {"an overlong letter", moFile({{"Yes", "\xc0\xaf"}}), "not UTF-8"},
        {"another character set", moFile({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}}),
         "iso-8859-1"},
    };
    for (const auto& c : cases) {
        try {
            (void)MessageCatalogue::parse(c.bytes);
            // This failure is not fatal, so the remaining cases still run. An exception of another
            // type is not caught here and ends the test as failed.
            ADD_FAILURE() << c.what << " was read";
        } catch (const MessageCatalogue::Malformed& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(MessageCatalogue, TheDeviceLanguageNamesItsCatalogue) {
    // The tag is cut at the first '_' or '-' and lower-cased; with nothing before the separator
    // the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR", "pt"}, {"fr-CA", "fr"}, {"de_DE.UTF-8", "de"}, {"ES", "es"}, {"fil", "fil"},
        {"", ""},        {"_x", ""},
    };
    for (const auto& [device, catalogue] : cases)
        EXPECT_EQ(MessageCatalogue::languagePart(device), catalogue) << device;
}
