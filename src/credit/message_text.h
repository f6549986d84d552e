// Message texts as the L/C forms show them in labels, list cells and status lines.
#ifndef OV_CREDIT_MESSAGE_TEXT_H_
#define OV_CREDIT_MESSAGE_TEXT_H_

#include <string>

// The localized text of a message code with optional parameters ("OVMF140  ;3"), without the
// code in front. When the resource service cannot answer, the code itself is returned, so a label
// never ends up empty. Never raises.
std::string MessageText(const std::string& code);

// The code followed by its parameters in the message-service notation: "OVCD093  ;1 ;2".
std::string MessageWithParams(const std::string& code, const std::string& first,
                              const std::string& second = std::string());

#endif  // OV_CREDIT_MESSAGE_TEXT_H_
