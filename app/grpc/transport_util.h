#pragma once
// Internal helpers shared by the request function and the push stream.

#include <functional>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace velkan::gateway::detail {

// Runs f later on the UI thread; dropped once the application object is being destroyed.
void postToUi(std::function<void()> f);
// Called on the UI thread before a call starts: from then on postToUi reaches this thread,
// until the application object's destruction begins.
void openUiGate();

// The request as it may appear in the log: secrets masked, never a reply payload.
std::string requestLogText(const google::protobuf::Message& request);

// Surrounding white space removed, including the wide and no-break spaces of CJK texts.
std::string trimmed(std::string_view text);

// "OK", "CANCELLED", ... for log lines.
std::string statusName(int code);

// Usable as a metadata value: printable ASCII only (anything else makes gRPC abort).
bool isValidMetadataValue(std::string_view value);

}  // namespace velkan::gateway::detail
