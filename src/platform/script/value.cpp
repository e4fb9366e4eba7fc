#include "value.h"

#include "errors.h"

namespace script {

void checkTextLength(qsizetype length) {
  if (length > kMaxTextLength) raise(errOutOfStringSpace);
}

namespace {

// The heap's share of a text beyond its characters: its header and the allocator's own.
constexpr uint64_t kTextOverhead = 32;
// What counting a text takes: its charge, shared by the copies of the value.
constexpr uint64_t kChargeOverhead = 64;

void checkCells(int64_t cells) {
  if (cells > kMaxArrayCells) raise(errOutOfMemory);
}

}  // namespace

void ArrayData::set(size_t position, Value v) {
  const int64_t after = cells - items[position].cells() + v.cells();
  checkCells(after);
  items[position] = std::move(v);
  cells = after;
}

void Value::countText() {
  if (const std::shared_ptr<Memory>* m = Memory::current())
    text_ = std::make_shared<const Charge>(*m, 2 * uint64_t(v_.rawString().capacity()) + kTextOverhead + kChargeOverhead);
}

Value Value::literal(vb::Variant v) {
  Value r;
  r.v_ = std::move(v);
  return r;
}

Value Value::array(int lower, std::vector<Value> items) {
  int64_t cells = int64_t(items.size());
  for (const Value& it : items) cells += it.cells();
  checkCells(cells);
  Value v;
  v.arr_ = std::make_shared<ArrayData>();
  if (const std::shared_ptr<Memory>* m = Memory::current())
    v.arr_->charge = Charge(*m, sizeof(ArrayData) + items.capacity() * sizeof(Value) + kChargeOverhead);
  v.arr_->lower = lower;
  v.arr_->items = std::move(items);
  v.arr_->cells = cells;
  return v;
}

Value Value::copy() const {
  if (!arr_) return *this;
  std::vector<Value> items;
  items.reserve(arr_->items.size());
  for (const Value& it : arr_->items) items.push_back(it.copy());
  return array(arr_->lower, std::move(items));
}

}  // namespace script
