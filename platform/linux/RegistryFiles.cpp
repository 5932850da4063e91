/*
 * Turns the text of registry files into keys with values and back, and works out which folders
 * hold such files. ParseRegistryFile goes line by line: a bracketed line starts a key, and a value
 * line is read by ReadQuoted and ReadData into the key started last. FormatRegistryFile walks the
 * same structures and writes them in the same notation. Between the two, data is held as registry
 * bytes, with StringData and DataString converting strings. The registry itself is not touched
 * here, and nothing is kept from one call to the next.
 */
#include "RegistryFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Utf8.h"

#ifndef ROB_SYSTEM_REGISTRY_DIR
// Stands only when the build does not define a folder of its own.
#define ROB_SYSTEM_REGISTRY_DIR "/etc/robkelvo/registry.d"
#endif

namespace rob::platform {

namespace {

struct Root {
  const wchar_t* name;
  HKEY key;
};
// Names are compared exactly, in upper case and in full. A key line with a root that is not in
// this table makes the parse of its file fail.
const Root kRoots[] = {
    {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {L"HKEY_USERS", HKEY_USERS},
};

// "HKEY_USERS\A\B" gives HKEY_USERS and "A\B"; a root alone gives an empty rest. When the root is
// unknown, root and rest are left as they were.
bool SplitRootOf(const std::wstring& path, HKEY& root, std::wstring& rest) {
  const std::size_t slash = path.find(L'\\');
  const std::wstring first = path.substr(0, slash);
  for (const Root& r : kRoots) {
    if (first == r.name) {
      root = r.key;
      rest = slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
      return true;
    }
  }
  return false;
}

std::vector<BYTE> StringData(const std::wstring& text) {
  // The vector starts out zeroed and one character longer than the text, which supplies the
  // terminator: "ab" takes 3 * sizeof(wchar_t) bytes.
  std::vector<BYTE> data((text.size() + 1) * sizeof(wchar_t), 0);
  std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
  return data;
}

// The reverse of StringData. Bytes that do not fill a whole character are dropped, and so are all
// terminators at the end, whether there are none, one or several.
std::wstring DataString(const std::vector<BYTE>& data) {
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// A quoted text at line[pos]; pos moves past the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  text.clear();
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c == '\\') {
      // Only a backslash and a quote can be escaped. Any other character after a backslash, or the
      // end of the line, makes the text malformed.
      if (pos >= line.size() || (line[pos] != '\\' && line[pos] != '"')) return false;
      text += line[pos++];
    } else {
      text += c;
    }
  }
  // The line ended before the closing quote.
  return false;
}

void WriteQuoted(std::ostringstream& out, const std::wstring& text) {
  out << '"';
  // Escaping byte by byte is correct in UTF-8, where the bytes of a longer sequence never equal a
  // quote or a backslash.
  for (const char c : ToUtf8(text)) {
    if (c == '"' || c == '\\') out << '\\';
    out << c;
  }
  out << '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "01,ff" gives the two bytes 1 and 255, and an empty text gives no bytes and succeeds. "1,2" is
// refused because each byte needs two digits.
bool ReadHexBytes(std::string_view text, std::vector<BYTE>& data) {
  data.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 2 > text.size()) return false;
    const int high = HexDigit(text[pos]);
    const int low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0) return false;
    data.push_back(static_cast<BYTE>(high << 4 | low));
    pos += 2;
    if (pos == text.size()) break;
    // A comma must have another byte after it, so "01," is refused.
    if (text[pos] != ',' || pos + 1 == text.size()) return false;
    ++pos;
  }
  return true;
}

// The data of a value line after its "=".
bool ReadData(std::string_view rest, RegFileValue& value, std::string& error) {
  std::string text;
  std::size_t pos = 0;
  // Reads from pos, which is 0 for a plain string and 7, just past the prefix, for expand:.
  const auto readString = [&](DWORD type) {
    // Text after the closing quote is an error too, so a value line cannot end in a comment.
    if (!ReadQuoted(rest, pos, text) || pos != rest.size()) {
      error = "a string is a quoted text, with \\\\ and \\\" inside";
      return false;
    }
    value.type = type;
    value.data = StringData(FromUtf8(text));
    return true;
  };
  if (rest.starts_with("\"")) return readString(REG_SZ);
  if (rest.starts_with("expand:")) {
    pos = 7;
    return readString(REG_EXPAND_SZ);
  }
  if (rest.starts_with("dword:")) {
    const std::string_view digits = rest.substr(6);
    std::uint32_t number = 0;
    // With exactly eight digits of four bits each, number cannot overflow its 32 bits.
    bool valid = digits.size() == 8;
    for (std::size_t i = 0; valid && i < digits.size(); ++i) {
      const int digit = HexDigit(digits[i]);
      valid = digit >= 0;
      // Each digit moves the earlier ones up by four bits: 0000002a ends as 2 * 16 + 10 = 42.
      number = number << 4 | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (!valid) {
      error = "a dword is eight hex digits";
      return false;
    }
    value.type = REG_DWORD;
    value.data.resize(sizeof number);
    // The bytes are kept in the machine's own order; FormatRegistryFile copies them back the same
    // way.
    std::memcpy(value.data.data(), &number, sizeof number);
    return true;
  }
  DWORD type = REG_BINARY;
  std::string_view bytes;
  if (rest.starts_with("hex:")) {
    bytes = rest.substr(4);
  } else if (rest.starts_with("hex(")) {
    const std::size_t close = rest.find("):");
    // Position 4 is just after "hex(", so a bracket found there means that no type was given.
    if (close == std::string_view::npos || close == 4) {
      error = "hex(N): names the value's type N";
      return false;
    }
    std::uint32_t n = 0;
    for (const char c : rest.substr(4, close - 4)) {
      // The limit is tested before the next digit is added: n is then at most 100000000, and
      // 100000000 * 10 + 9 still fits in 32 bits.
      if (c < '0' || c > '9' || n > 100000000u) {
        error = "hex(N): names the value's type N in decimal";
        return false;
      }
      n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    type = n;
    bytes = rest.substr(close + 2);
  } else {
    error = "a value is a quoted text, expand:, dword:, hex: or hex(N):";
    return false;
  }
  if (!ReadHexBytes(bytes, value.data)) {
    error = "hex bytes are pairs of hex digits separated by commas";
    return false;
  }
  value.type = type;
  return true;
}

// The carriage return is dropped so that files with CR LF line ends read the same as those with
// LF.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

void WriteHex(std::ostringstream& out, const std::vector<BYTE>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i != 0) out << ',';
    out << kDigits[data[i] >> 4] << kDigits[data[i] & 0xF];
  }
}

// An unset variable and an empty one give the same result; a caller that must tell them apart has
// to use getenv itself.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool ParseRegistryFile(std::string_view text, std::vector<RegFileKey>& keys, std::string& error) {
  keys.clear();
  std::size_t number = 0;
  std::size_t start = 0;
  // The comparison includes the end of the text. A text that ends in a line feed gives one last
  // empty line, which is skipped, and then start passes the end.
  while (start <= text.size()) {
    // min turns "no line feed found" into the end of the text, so the last line needs none.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    const auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail("a key is [ROOT\\path]");
      RegFileKey key{FromUtf8(line.substr(1, line.size() - 2)), {}};
      HKEY root;
      std::wstring rest;
      // The root is checked here just for its result. LoadRegistryFiles relies on this when it
      // splits the path again without looking at the outcome.
      if (!SplitRootOf(key.path, root, rest)) return fail("unknown root of " + std::string(line));
      // A key named twice gives two entries in the order of the file, so values set later are also
      // applied later.
      keys.push_back(std::move(key));
      continue;
    }
    if (keys.empty()) return fail("a value before any key");
    RegFileValue value;
    std::size_t pos = 0;
    if (line.front() == '@') {
      // The name stays empty, which stands for the default value.
      pos = 1;
    } else {
      std::string name;
      if (!ReadQuoted(line, pos, name)) return fail("a value's name is @ or a quoted text");
      value.name = FromUtf8(name);
    }
    if (pos >= line.size() || line[pos] != '=') return fail("a value's name is followed by =");
    std::string what;
    if (!ReadData(line.substr(pos + 1), value, what)) return fail(what);
    keys.back().values.push_back(std::move(value));
  }
  return true;
}

std::string FormatRegistryFile(const std::vector<RegFileKey>& keys, std::string_view comment) {
  std::ostringstream out;
  if (!comment.empty()) out << "; " << comment << '\n';
  for (const RegFileKey& key : keys) {
    out << '\n' << '[' << ToUtf8(key.path) << "]\n";
    for (const RegFileValue& value : key.values) {
      if (value.name.empty()) {
        out << '@';
      } else {
        WriteQuoted(out, value.name);
      }
      out << '=';
      if (value.type == REG_SZ) {
        WriteQuoted(out, DataString(value.data));
      } else if (value.type == REG_EXPAND_SZ) {
        out << "expand:";
        // A REG_DWORD whose data is not four bytes long cannot be written as dword: and goes to
        // the last branch, which keeps its bytes under the type's number.
        WriteQuoted(out, DataString(value.data));
      } else if (value.type == REG_DWORD && value.data.size() == 4) {
        std::uint32_t number;
        std::memcpy(&number, value.data.data(), 4);
        // Eight digits and the terminator.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
        out << "dword:" << digits;
      } else if (value.type == REG_BINARY) {
        out << "hex:";
        WriteHex(out, value.data);
      } else {
        out << "hex(" << value.type << "):";
        WriteHex(out, value.data);
      }
      out << '\n';
    }
  }
  return out.str();
}

bool SplitRegistryRoot(const std::wstring& path, HKEY& root, std::wstring& rest) {
  return SplitRootOf(path, root, rest);
}

std::string SystemRegistryFolder() { return ROB_SYSTEM_REGISTRY_DIR; }

// XDG_CONFIG_HOME goes before HOME, and an empty variable counts as unset.
std::string UserRegistryFolder() {
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty()) return config + "/robkelvo/registry.d";
  const std::string home = Environment("HOME");
  return home.empty() ? std::string() : home + "/.config/robkelvo/registry.d";
}

std::vector<std::string> RegistryFileFolders() {
  std::vector<std::string> folders;
  // Asks getenv directly because a variable that is set but empty must give an empty list, not the
  // default folders.
  if (const char* path = std::getenv("ROB_REGISTRY_PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      // Empty parts are skipped: "/a::/b" gives /a and /b.
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      // After the last part colon equals the size, and min keeps the step from going past the end.
      rest.remove_prefix(std::min(colon + 1, rest.size()));
    }
    return folders;
  }
  folders.push_back(SystemRegistryFolder());
  if (std::string user = UserRegistryFolder(); !user.empty()) folders.push_back(std::move(user));
  return folders;
}

}  // namespace rob::platform
