#include "csv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "quote.h"
#include "relalg/utf8.h"
#include "tables.h"

namespace {

bool plainName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string folderInScript(const std::string& folder) {
  std::string path = folder.empty() ? "." : folder;
  if (path[0] != '/' && !path.starts_with("./")) path.insert(0, "./");
  if (path.back() != '/') path += '/';
  return path;
}

void appendRow(std::string& line, relalg::rowRef r, const schema& columns) {
  appendValues(line, r, columns, appendCsvText);
  line += '\n';
}

struct closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the rows of `t` to `path`; the reason it could not, or empty.
std::string writeRows(const std::string& path, relalg::relation t, std::size_t& longest) {
  errno = 0;
  std::unique_ptr<std::FILE, closer> file(std::fopen(path.c_str(), "wb"));
  const auto reason = [] { return std::string(errno != 0 ? std::strerror(errno) : "write error"); };
  if (!file) return reason();
  std::string piece;
  // Lines go out in pieces of about this many bytes.
  constexpr std::size_t pieceSize = std::size_t{1} << 20;
  const auto flush = [&] {
    const bool written = std::fwrite(piece.data(), 1, piece.size(), file.get()) == piece.size();
    piece.clear();
    return written;
  };
  for (const relalg::rowRef r : t.rows()) {
    const std::size_t start = piece.size();
    appendRow(piece, r, t.columns());
    longest = std::max(longest, piece.size() - start);
    if (piece.size() >= pieceSize && !flush()) return reason();
  }
  if (!flush()) return reason();
  if (std::fclose(file.release()) != 0) return reason();
  return {};
}

}  // namespace

const char* unusableFolder(const std::string& folder, const dialect& d) {
  if (folder.find_first_of("\n\r") != std::string::npos)
    return "a folder whose name holds a line end cannot go into a script";
  if (d.utf8Only && !isUtf8(folder))
    return "a folder whose name is not valid UTF-8 cannot go into this script";
  // DuckDB reads a path with a pattern character as a pattern, in which
  // nothing matches a backslash but a character of any kind.
  if (d.loading == csvLoading::readCsv && folder.find('\\') != std::string::npos &&
      folder.find_first_of("*?[") != std::string::npos)
    return "a folder whose name holds a backslash and one of * ? [ cannot go into a script for "
           "DuckDB";
  return nullptr;
}

std::optional<relalg::problem> writeCsvFiles(const std::string& folder, const catalog& tables,
                                             const sqlNames& names, std::vector<csvFile>& files) {
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) return relalg::problem::unwritable(folder, failed.message());
  const std::string inScript = folderInScript(folder);
  std::size_t place = 0;
  for (const auto& entry : tables) {
    const relalg::relation t(*entry.second);
    const std::string& name = names.tableName(t);
    const std::string file =
        (plainName(name) ? name : "table-" + std::to_string(place + 1)) + ".csv";
    ++place;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    csvFile written{inScript + file, 0};
    if (std::string reason = writeRows(path, t, written.longestLine); !reason.empty())
      return relalg::problem::unwritable(path, std::move(reason));
    files.push_back(std::move(written));
  }
  return std::nullopt;
}
