// What one core can do for W1's whole job, as a yardstick for relalg: read
// the file, parse the rows of its one table, sort them, drop duplicates and
// write the output in relalg's layout (the query line, the table, and the
// table again as the query's result). It knows the one shape W1 has, a
// table of (int, char, char) whose query names it, and nothing else: no
// checks, no messages, no general values. Not part of relalg.
// Usage: relalg_floor INPUT OUTPUT
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

struct record {
  std::int32_t a;
  std::string_view b, c;
};

bool operator<(const record& x, const record& y) {
  return std::tie(x.a, x.b, x.c) < std::tie(y.a, y.b, y.c);
}
bool operator==(const record& x, const record& y) { return x.a == y.a && x.b == y.b && x.c == y.c; }

std::string readAll(const char* path) {
  std::string contents;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return contents;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
    contents.append(block, got);
  std::fclose(file);
  return contents;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::string contents = readAll(argv[1]);
  std::string_view rest = contents;
  auto line = [&rest] {
    const std::size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return text;
  };
  const std::string_view query = line();
  while (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  const std::string_view header = line();
  std::vector<record> rows;
  rows.reserve(contents.size() / 24);
  while (!rest.empty() && rest.front() != '\n') {
    const std::string_view text = line();
    record r{};
    const char* end = std::from_chars(text.data(), text.data() + text.size(), r.a).ptr;
    const std::string_view values = text.substr(static_cast<std::size_t>(end - text.data()) + 1);
    const std::size_t comma = values.find(',');
    r.b = values.substr(0, comma);
    r.c = values.substr(comma + 1);
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  std::string table(header);
  table += '\n';
  table.reserve(contents.size() + header.size());
  char digits[16];
  for (const record& r : rows) {
    const char* end = std::to_chars(digits, digits + sizeof digits, r.a).ptr;
    table.append(digits, static_cast<std::size_t>(end - digits));
    table += ',';
    table += r.b;
    table += ',';
    table += r.c;
    table += '\n';
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  std::fwrite(query.data(), 1, query.size(), out);
  std::fputs("\n\n", out);
  for (int copy = 0; copy < 2; ++copy) {
    std::fwrite(table.data(), 1, table.size(), out);
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
