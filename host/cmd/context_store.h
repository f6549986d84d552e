// The host context: a typed key/value store shared by the host and every module it loads.
#ifndef OV_HOST_CMD_CONTEXT_STORE_H_
#define OV_HOST_CMD_CONTEXT_STORE_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ovhost {

// Kinds of context values. Sectioned key/value tables and record-set tables are both kept as
// their text and parsed on each section read.
enum class ValueKind { kBool, kInt, kReal, kText, kHandle, kList, kKeyedText, kRecordList, kTable };

// One process-wide store. Every read names the kind it expects; a missing key or a key of another
// kind fails with an error text for the caller's 256-byte buffer. All operations are thread-safe.
class ContextStore {
 public:
  static ContextStore& Instance();

  void Clear();
  bool Contains(const std::string& key) const;

  void PutBool(const std::string& key, bool value);
  void PutInt(const std::string& key, int32_t value);
  void PutReal(const std::string& key, double value);
  void PutHandle(const std::string& key, intptr_t value);
  // Texts of kind kText, kList (items joined by " ;"), kRecordList or kTable.
  void PutText(ValueKind kind, const std::string& key, const std::string& value);
  void PutKeyedText(const std::string& key, const std::string& field, const std::string& value);

  // Each Get returns false and fills `error` when the key is absent or holds another kind.
  bool GetBool(const std::string& key, bool* value, std::string* error) const;
  bool GetInt(const std::string& key, int32_t* value, std::string* error) const;
  bool GetReal(const std::string& key, double* value, std::string* error) const;
  bool GetHandle(const std::string& key, intptr_t* value, std::string* error) const;
  bool GetText(ValueKind kind, const std::string& key, std::string* value,
               std::string* error) const;
  // An absent field of a present keyed text reads as "".
  bool GetKeyedText(const std::string& key, const std::string& field, std::string* value,
                    std::string* error) const;

 private:
  struct Value {
    ValueKind kind = ValueKind::kText;
    bool boolean = false;
    int32_t integer = 0;
    double real = 0;
    intptr_t handle = 0;
    std::string text;
    std::map<std::string, std::string> keyed;
  };

  const Value* Find(const std::string& key, ValueKind kind, std::string* error) const;

  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
};

// Name of a kind as it appears in error texts ("integer", "text", ...).
const char* KindName(ValueKind kind);

}  // namespace ovhost

#endif  // OV_HOST_CMD_CONTEXT_STORE_H_
