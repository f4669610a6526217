#pragma once
// Filter texts as the condition builder writes them, parsed once and evaluated per row:
//   = <> != > >= < <=, [NOT] LIKE with % and _, [NOT] BETWEEN x AND y, AND / OR / NOT in any
//   letter case, parentheses, 'quoted' strings with doubled quotes, numbers, field names
//   (without regard to case). A null value reads as "" or 0.

#include "platform/data/RecordStore.h"

#include <QString>

#include <functional>
#include <memory>

class TFilterExpr {
public:
    // Field name -> store column, or -1 when unknown.
    using TResolver = std::function<int(const QString&)>;

    virtual ~TFilterExpr() = default;
    virtual bool Evaluate(const TRecordStore& store, int row) const = 0;

    // Raises EDatabaseError naming the position and what was expected.
    static std::shared_ptr<const TFilterExpr> Parse(const QString& text, const TRecordStore& store,
                                                    const TResolver& resolve);
};

// LIKE over UTF-8 text: % any run, _ one character; case-sensitive.
bool LikeMatch(std::string_view text, std::string_view pattern);
