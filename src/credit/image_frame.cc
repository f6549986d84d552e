/*
 * Frames Base64 text in an image service message and takes it back out: PutImageContent cuts the
 * text into kImagePieceLength pieces, one YDOCDTA record each, plus one control record, and
 * TakeImageContent joins the pieces in record order and checks their total against YDOCLEN.
 */
#include "credit/image_frame.h"

namespace {

const char kDataSection[] = "$IMGDTA$";
const char kControlSection[] = "$IMGCTL$";

}  // namespace

void PutImageContent(const std::string& encoded, TIniPlus& message) {
  TIniPlus::Records pieces;
  // Example: 9000 characters give pieces of 4096, 4096 and 808; 8192 give exactly two.
  for (size_t at = 0; at < encoded.size(); at += kImagePieceLength) {
    pieces.push_back({{"YDOCDTA", encoded.substr(at, kImagePieceLength)}});
  }
  // No piece at all leaves the data section out rather than empty.
  if (!pieces.empty()) message.SetVecProperty(kDataSection, pieces);
  message.SetVecProperty(
      kControlSection,
      {{{"YDOCLEN", std::to_string(encoded.size())}, {"YOFFCNT", "0"}, {"YOFFSET", "0"}}});
}

bool TakeImageContent(TIniPlus& message, std::string* encoded) {
  std::string text;
  if (message.IsSectionExist(kDataSection)) {
    for (int i = 0; i < message.GetSectionSize(kDataSection); ++i) {
      text += message.GetField(kDataSection, "YDOCDTA", i);
    }
  }
  // Without a control record, or with an empty YDOCLEN, the joined text is accepted without a
  // length check.
  if (message.IsSectionExist(kControlSection) && message.GetSectionSize(kControlSection) > 0) {
    std::string declared = message.GetField(kControlSection, "YDOCLEN", 0);
    if (!declared.empty() && declared != std::to_string(text.size())) return false;
  }
  *encoded = std::move(text);
  return true;
}
