// Reads the registry files into the process's registry when it is first used.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RegistryFiles.h"
#include "RegistryStore.h"

namespace rob::platform {

namespace {

namespace fs = std::filesystem;

// The "*.reg" files of a folder by name; none when it cannot be read.
std::vector<fs::path> FilesOf(const std::string& folder) {
  std::vector<fs::path> files;
  try {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".reg" && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
  } catch (const fs::filesystem_error&) {
    // A folder that changes while it is read gives what was read.
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void LoadRegistryFiles(RegistryStore& store) {
  for (const std::string& folder : RegistryFileFolders()) {
    for (const fs::path& file : FilesOf(folder)) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      std::vector<RegFileKey> keys;
      std::string error;
      if (!in.is_open() || !ParseRegistryFile(text.str(), keys, error)) {
        std::fprintf(stderr, "robplatform: registry file %s left out: %s\n", file.c_str(),
                     error.empty() ? "cannot be read" : error.c_str());
        continue;
      }
      for (const RegFileKey& key : keys) {
        HKEY root;
        std::wstring rest;
        SplitRegistryRoot(key.path, root, rest);
        HKEY handle = nullptr;
        if (store.CreateKey(root, rest.c_str(), &handle, nullptr) != ERROR_SUCCESS) continue;
        for (const RegFileValue& value : key.values) {
          store.SetValue(handle, value.name.c_str(), value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()));
        }
        store.CloseKey(handle);
      }
    }
  }
}

}  // namespace rob::platform
