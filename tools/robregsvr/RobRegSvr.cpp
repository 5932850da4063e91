// robregsvr: registers an in-process server module for every process of this
// machine (or of this user), as regsvr32 does on Windows.
//
//   robregsvr [--system | --dir DIR] MODULE       registers
//   robregsvr -u [--system | --dir DIR] MODULE    unregisters
//
// The module's DllRegisterServer runs against an empty registry in this
// process; what it writes becomes the module's registry file, which the
// platform layer of every process reads at start (see platform/linux/RegistryFiles.h).
// Unregistering removes that file.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "RegistryFiles.h"
#include "rob/platform.h"

namespace {

namespace fs = std::filesystem;
using rob::platform::RegFileKey;
using rob::platform::RegFileValue;

constexpr char kUsage[] =
    "usage: robregsvr [-u] [--system | --dir DIR] MODULE\n"
    "  registers the in-process server MODULE (a shared library with DllRegisterServer) for the user\n"
    "  (default), for every user (--system) or into the registry folder DIR; -u unregisters it.\n"
    "  ROB_REGISTRY_PATH, when set, names the folders every process reads; the first is the default here.\n";

struct Options {
  bool unregister = false;
  bool system = false;
  std::string folder;
  std::string module;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-u" || arg == "--unregister") {
      options.unregister = true;
    } else if (arg == "--system") {
      options.system = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      options.folder = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.module.empty()) {
      options.module = arg;
    } else {
      return false;
    }
  }
  return !options.module.empty() && !(options.system && !options.folder.empty());
}

std::string TargetFolder(const Options& options) {
  if (!options.folder.empty()) return options.folder;
  if (options.system) return rob::platform::SystemRegistryFolder();
  if (std::getenv("ROB_REGISTRY_PATH") != nullptr) {
    const std::vector<std::string> folders = rob::platform::RegistryFileFolders();
    return folders.empty() ? std::string() : folders.front();
  }
  return rob::platform::UserRegistryFolder();
}

void ExportKey(HKEY key, const std::wstring& path, std::vector<RegFileKey>& keys) {
  RegFileKey entry{path, {}};
  for (DWORD i = 0;; ++i) {
    std::vector<wchar_t> name(16384);
    DWORD chars = static_cast<DWORD>(name.size());
    DWORD type = 0;
    DWORD size = 0;
    if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    RegFileValue value{std::wstring(name.data(), chars), type, std::vector<BYTE>(size)};
    chars = static_cast<DWORD>(name.size());
    if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS) break;
    value.data.resize(size);
    entry.values.push_back(std::move(value));
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, chars);
  }
  if (!entry.values.empty() || subkeys.empty()) keys.push_back(std::move(entry));
  for (const std::wstring& name : subkeys) {
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    ExportKey(sub, path + L"\\" + name, keys);
    RegCloseKey(sub);
  }
}

// What the module wrote: every key with a value, and every key without
// subkeys but the empty class folders that a new registry has anyway.
std::vector<RegFileKey> WrittenKeys() {
  std::vector<RegFileKey> keys;
  ExportKey(HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", keys);
  ExportKey(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", keys);
  std::erase_if(keys, [](const RegFileKey& key) {
    return key.values.empty() && (key.path == L"HKEY_LOCAL_MACHINE\\Software\\Classes" ||
                                  key.path == L"HKEY_CURRENT_USER\\Software\\Classes");
  });
  return keys;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "robregsvr: %s\n", text.c_str());
  return 1;
}

int Register(const fs::path& module, const fs::path& file) {
  // The module's registration goes into an empty registry: nothing of the
  // registry files (an earlier registration of this module included) is read.
  setenv("ROB_REGISTRY_PATH", "", 1);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return Fail(std::string("cannot load ") + module.string() + ": " + dlerror());
  using RegisterFunction = HRESULT (*)();
  const auto registerServer = reinterpret_cast<RegisterFunction>(dlsym(library, "DllRegisterServer"));
  if (registerServer == nullptr) return Fail(module.string() + " has no DllRegisterServer");
  const HRESULT hr = registerServer();
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return Fail(module.string() + ": DllRegisterServer failed with " + code);
  }
  const std::string text = rob::platform::FormatRegistryFile(WrittenKeys(), "registered by robregsvr: " + module.string());
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return Fail("cannot write " + partial.string());
  }
  fs::rename(partial, file, ec);
  if (ec) return Fail("cannot write " + file.string() + ": " + ec.message());
  std::printf("robregsvr: registered %s in %s\n", module.c_str(), file.c_str());
  // The module stays loaded until the process ends: it may have started threads.
  return 0;
}

int Unregister(const fs::path& module, const fs::path& file) {
  std::error_code ec;
  if (!fs::remove(file, ec)) {
    if (ec) return Fail("cannot remove " + file.string() + ": " + ec.message());
    std::printf("robregsvr: %s was not registered in %s\n", module.c_str(), file.parent_path().c_str());
    return 0;
  }
  std::printf("robregsvr: unregistered %s (%s removed)\n", module.c_str(), file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string folder = TargetFolder(options);
  if (folder.empty()) return Fail("no registry folder: give --dir DIR or set HOME");
  std::error_code ec;
  const fs::path module = fs::absolute(options.module, ec);
  if (ec) return Fail("no such module: " + options.module);
  if (!options.unregister && !fs::exists(module, ec)) return Fail("no such module: " + module.string());
  const fs::path file = fs::path(folder) / (module.filename().string() + ".reg");
  return options.unregister ? Unregister(module, file) : Register(module, file);
}
