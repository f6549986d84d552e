// The framing of file content in the image service's messages: the content's Base64 text cut
// into pieces of 4096 characters, one "$IMGDTA$" record (field YDOCDTA) per piece in order, and a
// "$IMGCTL$" record with YDOCLEN (the whole text's length), YOFFCNT "0" and YOFFSET "0".
#ifndef OV_CREDIT_IMAGE_FRAME_H_
#define OV_CREDIT_IMAGE_FRAME_H_

#include <cstddef>
#include <string>

#include "message/ini_plus.h"

constexpr size_t kImagePieceLength = 4096;

// Adds the framing of `encoded` (Base64 text) to `message`, which holds none yet. An empty text
// gives no "$IMGDTA$" record; a multiple of 4096 characters exactly length / 4096.
void PutImageContent(const std::string& encoded, TIniPlus& message);

// The YDOCDTA values of `message`'s "$IMGDTA$" records joined in record order. When the message
// carries YDOCLEN and the joined text is not that long, answers false.
bool TakeImageContent(TIniPlus& message, std::string* encoded);

#endif  // OV_CREDIT_IMAGE_FRAME_H_
