// The adapter that lets data-aware controls work on TK9Table: it answers the controls'
// questions about database aliases and their tables (from the Cmdb_ aliases and their
// connections' catalogues) and about a data set's indexes (from the TK9Table itself). Data
// sets of another class get the fixed answers of the base, or an invalid-cast error where
// the base has none. The global data module holds one adapter, BvDataHelper.
#pragma once

#include "db/MemTable.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace fendrel::db {

// The error of a class check that fails.
class EInvalidCast : public std::runtime_error {
public:
  EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

// The questions data-aware controls ask of a database engine.
class TOvcDbEngineHelperBase {
public:
  virtual ~TOvcDbEngineHelperBase() = default;

  virtual void GetAliasNames(std::vector<std::string> &names) = 0;
  virtual std::string GetAliasPath(const std::string &alias) = 0;
  // A further question about an alias, answered in a text.
  virtual void GetAliasDriverName(const std::string &alias, std::string &driverName) = 0;
  virtual void GetTableNames(const std::string &alias, std::vector<std::string> &names) = 0;
  virtual void FindNearestKey(TMemTable &dataSet, const TValues &keyValues) = 0;
  virtual void GetIndexDefs(TMemTable &dataSet, std::vector<TIndexDef> &indexDefs) = 0;
  virtual TField GetIndexField(TMemTable &dataSet, int position) = 0;
  virtual int GetIndexFieldCount(TMemTable &dataSet) = 0;
  virtual std::string GetIndexFieldNames(TMemTable &dataSet) = 0;
  virtual std::string GetIndexName(TMemTable &dataSet) = 0;
  // Whether the data set shows the detail rows of a master.
  virtual bool IsChildDataSet(TMemTable &dataSet) = 0;
  virtual void SetIndexFieldNames(TMemTable &dataSet, const std::string &names) = 0;
  virtual void SetIndexName(TMemTable &dataSet, const std::string &name) = 0;
};

class TOvcDbSqlHelper : public TOvcDbEngineHelperBase {
public:
  // The aliases that name a connection: NELONET, NELOLOC, NELOUSR, K9EXP.
  void GetAliasNames(std::vector<std::string> &names) override;
  // The folder of the alias's database file (file databases only); empty otherwise.
  std::string GetAliasPath(const std::string &alias) override;
  // Leaves the text as it is.
  void GetAliasDriverName(const std::string &alias, std::string &driverName) override;
  // The tables and views the alias's connection lists, without system tables; none when the
  // connection is down or its catalogue cannot be read.
  void GetTableNames(const std::string &alias, std::vector<std::string> &names) override;
  void FindNearestKey(TMemTable &dataSet, const TValues &keyValues) override;
  void GetIndexDefs(TMemTable &dataSet, std::vector<TIndexDef> &indexDefs) override;
  // Raises EDatabaseError for a position outside the current index.
  TField GetIndexField(TMemTable &dataSet, int position) override;
  int GetIndexFieldCount(TMemTable &dataSet) override;
  std::string GetIndexFieldNames(TMemTable &dataSet) override;
  std::string GetIndexName(TMemTable &dataSet) override;
  bool IsChildDataSet(TMemTable &dataSet) override;
  void SetIndexFieldNames(TMemTable &dataSet, const std::string &names) override;
  void SetIndexName(TMemTable &dataSet, const std::string &name) override;
};

// The global data module's adapter.
TOvcDbSqlHelper &BvDataHelper();

} // namespace fendrel::db
