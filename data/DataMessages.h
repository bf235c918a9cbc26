#pragma once
// Message boxes of the data loaders. Keys are the catalogue's Japanese texts;
// both are translated here and each "%s" in the text is replaced by the next
// argument.
#include <initializer_list>
#include <string>
#include <vector>

enum class DataMessageButtons { DATA_MESSAGE_OK, DATA_MESSAGE_OK_CANCEL };

void ShowDataLoadMessage(const char16_t* captionKey, const char16_t* textKey,
                         std::initializer_list<std::string> arguments, DataMessageButtons buttons);

// Test hook: while recording is on, every message shown is kept as
// "caption|text" after translation.
void SetDataMessageRecording(bool on);
std::vector<std::string> TakeShownDataMessages();
