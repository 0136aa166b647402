/*
 * Stores value constraints in numbered blocks of the aggregate tables, one block per attribute,
 * reached through the attribute's constraintBlock number. AddValueConstraint fills the first free
 * entry of that block, or claims the next unused block for the attribute's first entry.
 * GetNextConstraint scans the block's filled range for entries of one value number and resumes
 * from a position the caller keeps.
 */
#include "config/ValueConstraints.h"

#include "config/AggregateTables.h"

#include <algorithm>

namespace fendrel::config {

namespace {

void FillEntry(ValueConstraintEntry &entry, int n, int c, std::string_view values) {
  entry.value = n;
  entry.conditioningAttribute = c;
  AssignText(entry.values, values, kConstraintListLength);
}

} // namespace

bool AddValueConstraint(int n, int a, int c, std::string_view values) {
  TAggregateTables &t = Aggregate();
  AttributeRecord &attribute = t.Attribute(a);
  const int blockNumber = attribute.constraintBlock;
  // The link counts only when it lies among the used blocks and that block names this attribute
  // back. A stale or foreign number leads to a new block.
  if (blockNumber >= 1 && blockNumber <= t.counts.blocksUsed &&
      t.ConstraintBlock(blockNumber).attribute == a) {
    ValueConstraintBlock &block = t.ConstraintBlock(blockNumber);
    for (int k = 1; k <= kConstraintEntries; ++k) {
      ValueConstraintEntry &entry = block.entries[static_cast<std::size_t>(k - 1)];
      // A conditioning attribute below 1 marks a free entry. A new block sets all of its entries
      // to -1, so entries fill in order.
      if (entry.conditioningAttribute < 1) {
        FillEntry(entry, n, c, values);
        block.lastEntry = k;
        return true;
      }
    }
    return false;
  }
  if (t.counts.blocksUsed >= kMaxConstraintBlocks) return false;
  // A negative count is treated as zero, so the first block claimed is always number 1.
  const int next = std::max(t.counts.blocksUsed, 0) + 1;
  ValueConstraintBlock &block = t.ConstraintBlock(next);
  ClearRecord(block);
  for (ValueConstraintEntry &entry : block.entries)
    entry.conditioningAttribute = -1;
  block.attribute = a;
  FillEntry(block.entries[0], n, c, values);
  block.lastEntry = 1;
  t.counts.blocksUsed = next;
  attribute.constraintBlock = next;
  return true;
}

bool GetNextConstraint(int n, int a, int &position, std::string &values, int &conditioningAttribute) {
  TAggregateTables &t = Aggregate();
  const int blockNumber = t.Attribute(a).constraintBlock;
  if (blockNumber < 1 || blockNumber > t.counts.blocksUsed || blockNumber > kMaxConstraintBlocks)
    return false;
  ValueConstraintBlock &block = t.ConstraintBlock(blockNumber);
  if (block.attribute != a) return false;
  const int last = std::min(block.lastEntry, kConstraintEntries);
  for (int k = position < 0 ? 1 : std::max(position, 1); k <= last; ++k) {
    const ValueConstraintEntry &entry = block.entries[static_cast<std::size_t>(k - 1)];
    if (entry.value == n) {
      values = entry.values;
      conditioningAttribute = entry.conditioningAttribute;
      position = k;
      return true;
    }
  }
  return false;
}

} // namespace fendrel::config
