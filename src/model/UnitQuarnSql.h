#pragma once
// The SELECT texts of the single-shot goods and department queries. Every value is quoted here.

#include "model/GlobalText.h"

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
// The barcode rows of a line's goods and sub-code, read after the sub-code changed.
QString LineSubCodeBarcodeSql(const QString& GoodsCode, const QString& SubCode);
// The address, telephone and fax of a department, for the printed order.
QString DepartmentAddressSql(const QString& DeptCode);
QString DepartmentsOfTypeSql(const QString& DeptType);
// The goods row of one imported line: the goods with its barcode row of the smallest pack ratio,
// Qty as f_dhsl, and the last purchase price (the retail price without tax below 0.005) as f_dhdj.
QString ImportGoodsSql(TDbKind Kind, const QString& GoodsCode, double Qty);
// Every sub-code of a goods.
QString GoodsSubCodesSql(const QString& GoodsCode);
