/*
 * Builds and shows the message boxes of the data loaders. FormatDataMessage translates a catalogue
 * key and fills its "%s" slots in order, and both ShowDataLoadMessage overloads pass through it on
 * the way to PlatformMessageBox. While recording is on, each shown message is also appended to a
 * file-local list, which TakeShownDataMessages hands over and empties.
 */
#include "data/DataMessages.h"

#include "catalogue/MessageCatalogue.h"
#include "platform/PlatformSystem.h"

namespace {

bool gRecordingDataMessages = false;
std::vector<std::string> gShownDataMessages;

std::string FillArguments(std::string text, std::initializer_list<std::string> arguments) {
  size_t from = 0;
  for (const std::string& argument : arguments) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, argument);
    // The search goes on after the inserted argument, so a "%s" inside an argument stays as it is:
    // "%s and %s" with {"%s", "x"} gives "%s and x". Arguments beyond the slots are dropped, and
    // slots beyond the arguments keep "%s".
    from = at + argument.size();
  }
  return text;
}

}  // namespace

std::string FormatDataMessage(std::u16string_view key, std::initializer_list<std::string> arguments) {
  return FillArguments(MessageCatalogue::Translate(key), arguments);
}

void ShowDataLoadMessage(const std::string& caption, const char16_t* textKey,
                         std::initializer_list<std::string> arguments, DataMessageButtons buttons) {
  const std::string text = FormatDataMessage(textKey, arguments);
  if (gRecordingDataMessages) gShownDataMessages.push_back(caption + "|" + text);
  // Any button value other than DATA_MESSAGE_OK asks for OK and Cancel.
  PlatformMessageBox(
      caption, text,
      buttons == DataMessageButtons::DATA_MESSAGE_OK ? PLATFORM_MESSAGE_BOX_OK : PLATFORM_MESSAGE_BOX_OK_CANCEL);
}

void ShowDataLoadMessage(const char16_t* captionKey, const char16_t* textKey,
                         std::initializer_list<std::string> arguments, DataMessageButtons buttons) {
  ShowDataLoadMessage(std::string(MessageCatalogue::Translate(captionKey)), textKey, arguments, buttons);
}

void SetDataMessageRecording(bool on) { gRecordingDataMessages = on; }

std::vector<std::string> TakeShownDataMessages() {
  std::vector<std::string> shown;
  // Swapping leaves the recorded list empty, so the next call returns only messages shown after
  // this one.
  shown.swap(gShownDataMessages);
  return shown;
}
