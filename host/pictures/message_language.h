#pragma once
// The language of kzhost's messages, English or Japanese, chosen once as
// kzhost starts (from --lang, else the user's UI language) and read by
// every table of words. Each message is one row with both texts side by
// side (MessageTexts), so a kind never has one language without the
// other. Plain C++.

namespace kzhost {

enum class Language { English, Japanese };

// Both languages of one message, UTF-8, its fields as {name}.
struct MessageTexts {
    const char* english;
    const char* japanese;
};

// The language messages are made in; English until it is set.
Language MessageLanguage();
// Set once, before the first message is made.
void SetMessageLanguage(Language language);

// The text of `texts` in `language`.
constexpr const char* TextIn(const MessageTexts& texts, Language language) {
    return language == Language::Japanese ? texts.japanese : texts.english;
}
// The text of `texts` in the messages' language.
inline const char* TextNow(const MessageTexts& texts) { return TextIn(texts, MessageLanguage()); }

}  // namespace kzhost
