/*
 * Checks the embedded interface texts as StringTable hands them out, and the choice of a table
 * language from a locale name. English is the reference: its IDs are collected once and the sets
 * of the four translations are compared with them. Further tests look at the form of the texts, at
 * sample wordings that must match byte for byte, and at the fallback to English for locales
 * without a table.
 */
#include "rom/string_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "rom/interface_language.h"

namespace kestrel {
namespace {

// A set drops the order of Entries(), so two tables compare equal when they hold the same IDs.
std::set<std::uint16_t> IdsOf(const StringTable& table) {
    std::set<std::uint16_t> ids;
    for (const auto& [id, text] : table.Entries())
        ids.insert(id);
    return ids;
}

const char* const kTranslations[] = {"de", "it", "nl", "es"};

TEST(StringTables, EveryLanguageCarriesExactlyTheEnglishIds) {
    const std::set<std::uint16_t> english = IdsOf(StringTable::English());
    EXPECT_EQ(english.size(), 170u);
    std::set<std::string> carried;
    for (const EmbeddedStringFile& file : EmbeddedStringFiles())
        carried.insert(file.language);
    EXPECT_EQ(carried, (std::set<std::string>{"de", "en", "es", "it", "nl"}));
    for (const char* language : kTranslations) {
        const StringTable& table = StringTable::ForLanguage(language);
        // A fallback to the English table would pass the ID comparison below, so the table's own
        // language is checked first.
        ASSERT_EQ(table.Language(), language);
        EXPECT_EQ(IdsOf(table), english) << language;
    }
}

TEST(StringTables, TextsAreTrimmedAndMenuTitlesHaveDistinctAccessLetters) {
    const std::uint16_t menuTitles[] = {1, 7, 10, 16, 19};
    for (const EmbeddedStringFile& file : EmbeddedStringFiles()) {
        const StringTable& table = StringTable::ForLanguage(file.language);
        for (const auto& [id, text] : table.Entries()) {
            EXPECT_FALSE(text.empty()) << file.language << " " << id;
            EXPECT_FALSE(text.front() == ' ' || text.back() == ' ') << file.language << " " << id;
        }
        // One set per language: "&Datei" and "Beel&d" both give 'd' without clashing, because they
        // belong to different tables.
        std::set<char> letters;
        for (const std::uint16_t id : menuTitles) {
            const std::string title = table.Text(id);
            const std::size_t amp = title.find('&');
            ASSERT_NE(amp, std::string::npos) << file.language << " " << title;
            // A title ending in '&' marks no letter, so a character has to follow it.
            ASSERT_LT(amp + 1, title.size()) << file.language << " " << title;
            EXPECT_EQ(title.find('&', amp + 1), std::string::npos) << file.language << " " << title;
            const char letter = static_cast<char>(std::tolower(title[amp + 1]));
            EXPECT_TRUE(letters.insert(letter).second) << file.language << " repeats &" << letter;
        }
    }
}

TEST(StringTables, EnglishReadsAsTheMenusAndCaptionsShowIt) {
    const StringTable& en = StringTable::English();
    const std::pair<std::uint16_t, const char*> expected[] = {
        {1, "&File"},
        {2, "Open..."},
        {3, "Save"},
        {4, "Import Bitmap"},
        {5, "Export Bitmap"},
        {6, "Exit"},
        {16, "&Options"},
        {17, "Grid"},
        {1101, "Drawing Canvas"},
        {1102, "Palette"},
        {18, "Expert Mode"},
        {19, "&Help"},
        {20, "About..."},
        {1016, "Unknown Data Size:"},
        {3001, "About..."},
        {3002, "Original comment"},
        {2104, "The palette of the bitmap you are goint to import is not a 16 color one."},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(en.Text(id), text) << id;
    // An ID without a text gives nullopt, not an empty string.
    EXPECT_EQ(en.Find(21), std::nullopt);
    EXPECT_EQ(en.Find(0), std::nullopt);
}

TEST(StringTables, TranslationsAreUtf8TextOfTheirLanguage) {
    EXPECT_EQ(StringTable::ForLanguage("de").Text(1), "&Datei");
    EXPECT_EQ(StringTable::ForLanguage("de").Text(9), "Wiederholen");
    // The escapes spell the two UTF-8 bytes of the accented letter. 'n' is not a hex digit, so it
    // ends the second escape; a letter from a to f in its place would be read as part of it.
    EXPECT_EQ(StringTable::ForLanguage("es").Text(1004), "\xC3\x8Dndice");  // Índice
    EXPECT_EQ(StringTable::ForLanguage("it").Text(2006), "Annulla");
    EXPECT_EQ(StringTable::ForLanguage("nl").Text(10), "Beel&d");
}

TEST(InterfaceLanguage, CarriedLanguagesInAnyRegionElseEnglish) {
    // The language part must match as a whole, in either case, and ends at '_', '-', '.', '@' or
    // the end of the name. So "de-CH" gives "de", while "d" and "deu" give "en".
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de_AT", "de"},       {"de-CH", "de"},
        {"DE", "de"},          {"en_US.UTF-8", "en"}, {"en-GB", "en"},
        {"it_IT.UTF-8", "it"}, {"it_CH", "it"},       {"nl_NL.UTF-8", "nl"},
        {"nl-BE", "nl"},       {"es_ES.UTF-8", "es"}, {"es_MX", "es"},
        {"es_ES@euro", "es"},  {"fr_FR.UTF-8", "en"}, {"pt_BR", "en"},
        {"C", "en"},           {"POSIX", "en"},       {"", "en"},
        {"C.UTF-8", "en"},     {"d", "en"},           {"deu", "en"},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(TableLanguageForLocale(locale), language) << '"' << locale << '"';
    }
}

}  // namespace
}  // namespace kestrel
