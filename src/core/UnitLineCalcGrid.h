#pragma once
// The order grid's cursor: past read-only columns, or on to the next editable cell (appending a
// row after the last one). The line arithmetic is model/UnitLineCalc.h.

#include "model/UnitLineCalc.h"

class TAdvColumnGridEx;

void SkipReadOnlyColumns(TAdvColumnGridEx& Grid, int Unused = 0);
void GotoNextEditableCell(TAdvColumnGridEx& Grid, int StartCol);
