/*
 * Keeps one process-wide map from key to a typed value, guarded by a single mutex. Each Put
 * replaces the key's value with a fresh one of its kind, except PutKeyedText, which adds fields to
 * a keyed text already there. Each Get takes the lock and then calls Find, which checks that the
 * key exists and holds the kind asked for, and writes the error text when it does not.
 */
#include "context_store.h"

namespace ovhost {

// Gives the names used in Find's error texts; "value" covers a number outside the listed kinds.
const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kBool: return "boolean";
    case ValueKind::kInt: return "integer";
    case ValueKind::kReal: return "real";
    case ValueKind::kText: return "text";
    case ValueKind::kHandle: return "handle";
    case ValueKind::kList: return "list";
    case ValueKind::kKeyedText: return "keyed text";
    case ValueKind::kRecordList: return "record list";
    case ValueKind::kTable: return "table";
  }
  return "value";
}

ContextStore& ContextStore::Instance() {
  // A function-local static, built on the first call, so every caller shares one store.
  static ContextStore store;
  return store;
}

void ContextStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
}

bool ContextStore::Contains(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void ContextStore::PutBool(const std::string& key, bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Assigning a fresh Value first drops fields left by an earlier kind under the same key, such as
  // an old text or keyed map.
  Value& v = values_[key] = Value();
  v.kind = ValueKind::kBool;
  v.boolean = value;
}

void ContextStore::PutInt(const std::string& key, int32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = values_[key] = Value();
  v.kind = ValueKind::kInt;
  v.integer = value;
}

void ContextStore::PutReal(const std::string& key, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = values_[key] = Value();
  v.kind = ValueKind::kReal;
  v.real = value;
}

void ContextStore::PutHandle(const std::string& key, intptr_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = values_[key] = Value();
  v.kind = ValueKind::kHandle;
  v.handle = value;
}

// The kind is stored as given, so GetText must later ask for that same kind, or Find refuses it.
void ContextStore::PutText(ValueKind kind, const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = values_[key] = Value();
  v.kind = kind;
  v.text = value;
}

void ContextStore::PutKeyedText(const std::string& key, const std::string& field,
                                const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // For a new key, operator[] makes a default Value of kind kText, which the reset below turns
  // into keyed text. On an existing keyed text, other fields stay: putting field A and then B
  // keeps both, and writing A twice keeps the last value.
  Value& v = values_[key];
  if (v.kind != ValueKind::kKeyedText) {
    v = Value();
    v.kind = ValueKind::kKeyedText;
  }
  v.keyed[field] = value;
}

// Takes no lock, since every caller already holds mutex_. The returned pointer is only used while
// that lock is held.
const ContextStore::Value* ContextStore::Find(const std::string& key, ValueKind kind,
                                              std::string* error) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    *error = "Context key " + key + " is not set";
    return nullptr;
  }
  if (it->second.kind != kind) {
    *error = "Context key " + key + " holds a " + KindName(it->second.kind) + ", not a " +
             KindName(kind);
    return nullptr;
  }
  return &it->second;
}

bool ContextStore::GetBool(const std::string& key, bool* value, std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, ValueKind::kBool, error);
  // On failure, *value is left as it was.
  if (v) *value = v->boolean;
  return v != nullptr;
}

bool ContextStore::GetInt(const std::string& key, int32_t* value, std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, ValueKind::kInt, error);
  if (v) *value = v->integer;
  return v != nullptr;
}

bool ContextStore::GetReal(const std::string& key, double* value, std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, ValueKind::kReal, error);
  if (v) *value = v->real;
  return v != nullptr;
}

bool ContextStore::GetHandle(const std::string& key, intptr_t* value, std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, ValueKind::kHandle, error);
  if (v) *value = v->handle;
  return v != nullptr;
}

bool ContextStore::GetText(ValueKind kind, const std::string& key, std::string* value,
                           std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, kind, error);
  if (v) *value = v->text;
  return v != nullptr;
}

bool ContextStore::GetKeyedText(const std::string& key, const std::string& field,
                                std::string* value, std::string* error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = Find(key, ValueKind::kKeyedText, error);
  if (!v) return false;
  auto it = v->keyed.find(field);
  *value = it == v->keyed.end() ? std::string() : it->second;
  return true;
}

}  // namespace ovhost
