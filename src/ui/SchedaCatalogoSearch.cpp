// The product search the window's creation runs on the hidden attribute tree (it finds the
// product by name, loads its aggregate and applies the first allowed value of the first
// selectable attribute after the product's node), the value list's click, the tree's
// selection bookkeeping and the restart of the delayed redraw.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "ui/AttributeTree.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WaitCursor.h"
#include "ui/widgets/MaskEditIR.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace fendrel::ui {

namespace {

// Whether the node's caption, upper-cased, equals or begins with the upper-cased search text.
bool CaptionMatches(const QTreeWidgetItem *node, const QString &text) {
  return node && node->text(0).toUpper().startsWith(text);
}

// Every ancestor expanded: the node can be seen.
bool IsNodeVisible(const QTreeWidgetItem *node) {
  for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
    if (!p->isExpanded()) return false;
  return true;
}

// Loads the aggregate of a node unless it is the loaded one; false with why when loading fails.
bool LoadSearchAggregate(const std::string &code, std::string &failure) {
  config::TAggregateTables &tables = config::Aggregate();
  if (code.empty() || (tables.Allocated() && tables.Header().name == code)) return true;
  try {
    if (!config::CompileAggregateDescription(core::ProgramSettings().DefaultComposizioni, code,
                                             config::LdsLanguageIndex(), failure))
      return false;
    config::RunGenerationLoop();
  } catch (const std::exception &e) {
    failure = "SearchCode: " + code + ": " + e.what();
    core::LogLine(failure);
    return false;
  }
  return true;
}

// A selectable attribute of the loaded aggregate: a body or list attribute with a value.
bool IsCandidate(int attribute) {
  config::TAggregateTables &tables = config::Aggregate();
  if (!tables.Allocated() || attribute < 1 || attribute >= tables.counts.attributeCount) return false;
  const config::AttributeRecord &record = tables.Attribute(attribute);
  return (record.kind == config::akListino || record.kind == config::akStruttura) && record.valueCount >= 1;
}

// The first value of the attribute that is available or that the constraint check accepts.
std::optional<std::string> ChooseValue(int attribute) {
  config::TAggregateTables &tables = config::Aggregate();
  const int count = tables.Attribute(attribute).valueCount;
  for (int v = 1; v <= count && v <= config::kMaxValuesPerAttribute; ++v) {
    std::string text;
    std::uint8_t selectable = 0;
    if (!config::GetAttributeValue(attribute, v, text, selectable)) continue;
    if (tables.ValueState(attribute).available[static_cast<std::size_t>(v - 1)]) return text;
    int number = 0, conditioning = 0;
    try {
      if (config::CheckValueConstraints(attribute, text, attribute, text, number, conditioning) == 2)
        return text;
    } catch (const std::exception &e) {
      core::LogLine("SearchCode: " + tables.Attribute(attribute).code + ": " + e.what());
    }
  }
  return std::nullopt;
}

} // namespace

bool TSchedaCatalogo::SearchCode(const std::string &text, std::vector<std::string> *failures) {
  // Each aggregate that could not be loaded, once, in the order met.
  const auto failed = [failures](const std::string &failure) {
    if (failures && !failure.empty() &&
        std::find(failures->begin(), failures->end(), failure) == failures->end())
      failures->push_back(failure);
  };
  if (text.empty() || trViewAttrib->topLevelItemCount() == 0) return false;
  const QString wanted = QString::fromStdString(text).toUpper();
  if (config::Aggregate().Allocated()) config::Aggregate().Header().name.clear();
  edCercaCodice->selectAll();
  TWaitCursor hourglass;

  std::vector<QTreeWidgetItem *> nodes;
  for (QTreeWidgetItemIterator it(trViewAttrib); *it; ++it)
    nodes.push_back(*it);
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    QTreeWidgetItem *n = nodes[i];
    QTreeWidgetItem *p = nodes[i - 1];
    TAttribFamiglie *data = NodeData(n);
    if (!data) return false;
    failed(data->aggregateFailure);
    if (std::string failure; !LoadSearchAggregate(data->aggregateCode, failure)) {
      failed(failure);
      continue;
    }
    if (!IsCandidate(data->attribute)) continue;
    // A predecessor at the top level has no parent: only its own caption is compared.
    if (!CaptionMatches(p, wanted) && !CaptionMatches(p->parent(), wanted)) continue;
    const std::optional<std::string> value = ChooseValue(data->attribute);
    if (!value) continue;

    if (!IsNodeVisible(n)) {
      trViewAttrib->collapseAll();
      if (n->parent()) n->parent()->setExpanded(true);
    }
    trViewAttrib->setCurrentItem(n);
    trViewAttrib->scrollToItem(n);
    ActivateAttributeTreeNode(trViewAttrib, 0, 0, n, trViewAttrib, ltViewValori, ltViewAngoli, this);
    composition_.AggregateChanged = 1;
    const QString valueText = QString::fromStdString(*value);
    for (int k = 0; k < ltViewValori->topLevelItemCount(); ++k) {
      QTreeWidgetItem *item = ltViewValori->topLevelItem(k);
      if (item->text(0).startsWith(valueText, Qt::CaseInsensitive)) {
        ltViewValori->setCurrentItem(item);
        break;
      }
    }
    ltViewValoriMouseDown();
    return true;
  }
  return false;
}

void TSchedaCatalogo::ltViewValoriMouseDown() {
  ActivateValueListItem(ltViewValori, false, ltViewValori, trViewAttrib, this);
  RestartRedrawTimer();
}

void TSchedaCatalogo::trViewAttribChanging(QTreeWidgetItem *previous) { previousAttributeNode_ = previous; }

void TSchedaCatalogo::RestartRedrawTimer() {
  tmDisegna->stop();
  tmDisegna->start();
  SetExportCommandsEnabled(false);
}

} // namespace fendrel::ui
