#pragma once
// The SELECT texts of the single-shot goods and department queries. Every value is quoted here.

#include "shell/global.h"

#include <QString>

QString SysCurrentPeriodSql();
QString SupplierRelationSql(const QString& GoodsCode, const QString& SupplierCode);
QString BundleGoodsSql(const QString& GoodsCode);
QString BaseUnitInfoSql(TDbKind Kind, const QString& GoodsCode);
QString LargestPackUnitSql(TDbKind Kind, const QString& GoodsCode);
// ByOperation false: the goods alone; true: the type condition of Operation, and DeptCode's rule
// when DeptCode is not empty.
QString GoodsRestrictedSql(const QString& GoodsCode, const QString& DeptCode, bool ByOperation,
                           int Operation);
QString SubCodeBarcodeSql(const QString& GoodsCode, const QString& SubCode);
QString FirstBarcodeSql(const QString& GoodsCode);
QString DepartmentsOfTypeSql(const QString& DeptType);
