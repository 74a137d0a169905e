#include "driver/scratch_row.h"

#include <optional>

#include "parser/parser.h"

scratchRow::scratchRow(const schema& columns) : slots(new slot[columns.size()]) {
  types.reserve(columns.size());
  for (const column& c : columns) types.push_back(knownTypeWord(c.type));
  made.reserve(columns.size());
}

scratchRow::~scratchRow() { release(); }

void scratchRow::release() {
  for (field* value : made.values) value->~field();
  made.clear();
}

bool scratchRow::read(const std::vector<item>& items) {
  release();
  if (items.size() != types.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    void* place = slots[i].bytes;
    if (types[i] == &char10::typeWord) {
      made.append(new (place) char10(char10::unownedText{items[i].text}));
    } else if (types[i] == &integer::typeWord) {
      const std::optional<std::int32_t> number = parser::readInt(items[i].text);
      if (!number) break;
      made.append(new (place) integer(*number));
    } else {
      break;
    }
  }
  if (made.size() == items.size()) return true;
  release();
  return false;
}
