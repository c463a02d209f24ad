// Values that cross between the engine's sides: a variant, binary blocks, lists and
// dictionaries. Containers hand out live references to their children.
#pragma once

#include <vector>

#include "include/cef_base.h"

// Declared ahead because CefValue's getters and setters name the three container classes defined
// after it.
class CefBinaryValue;
class CefDictionaryValue;
class CefListValue;

// A variant holding one value of a cef_value_type_t kind; GetType tells which of the getters
// applies.
class CefValue : public virtual CefBase {
public:
    static CefRefPtr<CefValue> Create();

    virtual bool IsValid() = 0;
    // IsOwned marks a value that lives inside a container, one of the live references containers
    // hand out; while IsReadOnly holds, the Set calls report failure through their false result.
    virtual bool IsOwned() = 0;
    virtual bool IsReadOnly() = 0;
    // IsSame asks whether two references reach one underlying value, IsEqual whether the contents
    // match: a Copy is equal to its source but not the same.
    virtual bool IsSame(CefRefPtr<CefValue> that) = 0;
    virtual bool IsEqual(CefRefPtr<CefValue> that) = 0;
    // Copy gives a value apart from any container, so changing it leaves the source as it was.
    virtual CefRefPtr<CefValue> Copy() = 0;
    virtual CefValueType GetType() = 0;
    virtual bool GetBool() = 0;
    virtual int GetInt() = 0;
    virtual double GetDouble() = 0;
    virtual CefString GetString() = 0;
    virtual CefRefPtr<CefBinaryValue> GetBinary() = 0;
    virtual CefRefPtr<CefDictionaryValue> GetDictionary() = 0;
    virtual CefRefPtr<CefListValue> GetList() = 0;
    virtual bool SetNull() = 0;
    virtual bool SetBool(bool value) = 0;
    virtual bool SetInt(int value) = 0;
    virtual bool SetDouble(double value) = 0;
    virtual bool SetString(const CefString& value) = 0;
    virtual bool SetBinary(CefRefPtr<CefBinaryValue> value) = 0;
    virtual bool SetDictionary(CefRefPtr<CefDictionaryValue> value) = 0;
    virtual bool SetList(CefRefPtr<CefListValue> value) = 0;
};

class CefBinaryValue : public virtual CefBase {
public:
    static CefRefPtr<CefBinaryValue> Create(const void* data, size_t data_size);

    virtual bool IsValid() = 0;
    virtual bool IsOwned() = 0;
    virtual bool IsSame(CefRefPtr<CefBinaryValue> that) = 0;
    virtual bool IsEqual(CefRefPtr<CefBinaryValue> that) = 0;
    virtual CefRefPtr<CefBinaryValue> Copy() = 0;
    virtual size_t GetSize() = 0;
    // Reads at most buffer_size bytes into buffer, starting data_offset bytes into the block, and
    // returns the count read: a 10-byte block, offset 6 and an 8-byte buffer give 4 bytes.
    virtual size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) = 0;
};

class CefDictionaryValue : public virtual CefBase {
public:
    typedef std::vector<CefString> KeyList;

    static CefRefPtr<CefDictionaryValue> Create();

    virtual bool IsValid() = 0;
    virtual bool IsOwned() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool IsSame(CefRefPtr<CefDictionaryValue> that) = 0;
    virtual bool IsEqual(CefRefPtr<CefDictionaryValue> that) = 0;
    // exclude_empty_children leaves child dictionaries and lists that hold nothing out of the
    // copy.
    virtual CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) = 0;
    virtual size_t GetSize() = 0;
    virtual bool Clear() = 0;
    virtual bool HasKey(const CefString& key) = 0;
    virtual bool GetKeys(KeyList& keys) = 0;
    virtual bool Remove(const CefString& key) = 0;
    // The typed getters return a plain value with no error channel, so GetType or HasKey is the
    // way to tell a missing or differently typed key from a stored 0 or empty value.
    virtual CefValueType GetType(const CefString& key) = 0;
    virtual CefRefPtr<CefValue> GetValue(const CefString& key) = 0;
    virtual bool GetBool(const CefString& key) = 0;
    virtual int GetInt(const CefString& key) = 0;
    virtual double GetDouble(const CefString& key) = 0;
    virtual CefString GetString(const CefString& key) = 0;
    virtual CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) = 0;
    virtual CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) = 0;
    virtual CefRefPtr<CefListValue> GetList(const CefString& key) = 0;
    // Each setter's result reports whether the store took place, false on a read-only dictionary
    // among other cases.
    virtual bool SetValue(const CefString& key, CefRefPtr<CefValue> value) = 0;
    virtual bool SetNull(const CefString& key) = 0;
    virtual bool SetBool(const CefString& key, bool value) = 0;
    virtual bool SetInt(const CefString& key, int value) = 0;
    virtual bool SetDouble(const CefString& key, double value) = 0;
    virtual bool SetString(const CefString& key, const CefString& value) = 0;
    virtual bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) = 0;
    virtual bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) = 0;
    virtual bool SetList(const CefString& key, CefRefPtr<CefListValue> value) = 0;
};

// Elements are addressed by int index, while GetSize and SetSize count in size_t.
class CefListValue : public virtual CefBase {
public:
    static CefRefPtr<CefListValue> Create();

    virtual bool IsValid() = 0;
    virtual bool IsOwned() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool IsSame(CefRefPtr<CefListValue> that) = 0;
    virtual bool IsEqual(CefRefPtr<CefListValue> that) = 0;
    virtual CefRefPtr<CefListValue> Copy() = 0;
    virtual bool SetSize(size_t size) = 0;
    virtual size_t GetSize() = 0;
    virtual bool Clear() = 0;
    virtual bool Remove(int index) = 0;
    virtual CefValueType GetType(int index) = 0;
    virtual CefRefPtr<CefValue> GetValue(int index) = 0;
    virtual bool GetBool(int index) = 0;
    virtual int GetInt(int index) = 0;
    virtual double GetDouble(int index) = 0;
    virtual CefString GetString(int index) = 0;
    virtual CefRefPtr<CefBinaryValue> GetBinary(int index) = 0;
    virtual CefRefPtr<CefDictionaryValue> GetDictionary(int index) = 0;
    virtual CefRefPtr<CefListValue> GetList(int index) = 0;
    // SetValue stores a whole variant at index; the typed setters below store one kind each.
    virtual bool SetValue(int index, CefRefPtr<CefValue> value) = 0;
    virtual bool SetNull(int index) = 0;
    virtual bool SetBool(int index, bool value) = 0;
    virtual bool SetInt(int index, int value) = 0;
    virtual bool SetDouble(int index, double value) = 0;
    virtual bool SetString(int index, const CefString& value) = 0;
    virtual bool SetBinary(int index, CefRefPtr<CefBinaryValue> value) = 0;
    virtual bool SetDictionary(int index, CefRefPtr<CefDictionaryValue> value) = 0;
    virtual bool SetList(int index, CefRefPtr<CefListValue> value) = 0;
};
