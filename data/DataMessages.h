#pragma once
// Message boxes of the data loaders. The text is a catalogue key, translated
// here, and each "%s" in it is replaced by the next argument; the caption is
// given as shown (most callers translate theirs).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum class DataMessageButtons { DATA_MESSAGE_OK, DATA_MESSAGE_OK_CANCEL };

void ShowDataLoadMessage(const std::string& caption, const char16_t* textKey,
                         std::initializer_list<std::string> arguments, DataMessageButtons buttons);
// The same with the caption a catalogue key as well.
void ShowDataLoadMessage(const char16_t* captionKey, const char16_t* textKey,
                         std::initializer_list<std::string> arguments, DataMessageButtons buttons);

// Test hook: while recording is on, every message shown is kept as
// "caption|text" after translation.
void SetDataMessageRecording(bool on);
// The text of key with each "%s" replaced by the next argument.
std::string FormatDataMessage(std::u16string_view key, std::initializer_list<std::string> arguments);
std::vector<std::string> TakeShownDataMessages();
