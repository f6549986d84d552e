// The module's own encrypted text files (see ReadOvEncryptedFile in ov_crypt.h).
#include <ovwin.h>

#include <fstream>
#include <iterator>

#include "base/ov_exception.h"
#include "crypto/crypt_keys.h"
#include "crypto/ov_crypt.h"
#include "message/whole_file.h"

namespace {

std::string NativePathOf(const std::string& path, const char* failure) {
  std::string native;
  if (path.empty() || !OvTryNativePath(path, &native)) throw EOvException(failure + path);
  return native;
}

}  // namespace

bool IsPlausibleText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c & 0x80) {
      ++i;  // lead byte: the next byte belongs to the same character
      continue;
    }
    if (c != '\t' && c != '\n' && c != '\r' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

void WriteOvEncryptedFile(const std::string& path, const std::string& content) {
  const char* failure = "write file error:";
  NativePathOf(path, failure);
  // The reader takes implausible text for a file encrypted twice and decrypts it once more, so
  // such content would come back as something else: it is refused before the file is touched.
  if (!IsPlausibleText(content)) throw EOvException(failure + path);
  const std::string cipher = ModuleCrypt().SymkeyEncrypt(content, CryptFileKey());
  // Written beside the target and renamed over it, so a failed write keeps the old file.
  if (!ReplaceWholeFile(path, cipher)) throw EOvException(failure + path);
}

void ReadOvEncryptedFile(const std::string& path, std::string& content) {
  const char* failure = "read file error:";
  const std::string native = NativePathOf(path, failure);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    WriteOvEncryptedFile(path, std::string());
    content.clear();
    return;
  }
  std::ifstream in(native, std::ios::binary);
  if (!in) throw EOvException(failure + path);
  const std::string cipher((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EOvException(failure + path);

  TOvCrypt& crypt = ModuleCrypt();
  const std::string key = CryptFileKey();
  std::string plain = crypt.SymkeyDecrypt(cipher, key);
  // Some files were written encrypted twice; a second pass recovers them.
  if (!IsPlausibleText(plain)) plain = crypt.SymkeyDecrypt(plain, key);
  if (!IsPlausibleText(plain)) throw EOvException("非法文件：" + path);
  content = plain;
}
