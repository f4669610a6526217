#pragma once
// Unit UnitQuerySet: the condition builder. The user picks a field, an operator and a value; the
// conditions joined by "并且"/"或者" become one WHERE text (query mode) or one dataset filter
// (filter mode) in memSQL.

#include "grids/ConditionText.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class TDataSet;
class TFlatButton;
class TFlatComboBox;
class TFlatEdit;
class TFlatGroupBox;
class TLabel;
class TListView;

class TFrmQuerySet : public QDialog {
    Q_OBJECT
public:
    // Query mode: fields written with the alias their Tag selects or the FieldMap expression.
    static std::unique_ptr<TFrmQuerySet> CreateQuery(const QString& Caption, const QString& TablePrefixes,
                                                     const QString& Help, const TLogicRows* Items,
                                                     const QString& FieldMap);
    // Filter mode: a filter text for the open dataset.
    static std::unique_ptr<TFrmQuerySet> CreateFilter(const QString& Caption, const QString& TablePrefixes,
                                                      const QString& Help, const TLogicRows* Items,
                                                      bool ShowVisibleOnly);

    // The rows as the list shows them.
    TLogicRows Rows() const;
    void SetRows(const TLogicRows& Rows);

    void BuildWhere();
    bool CheckNewCondition();
    int FieldIndexOfDisplayName(const QString& DisplayName) const;
    void BeginModifyCondition();
    void DeleteCondition();
    static void HideCaptionBar(QWidget* Form);

    // Handlers.
    void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void btnAddLogicClick();
    void btnModifyOKClick();
    void btnModifyCancelClick();
    void btnClearLogicClick();
    void btnOKClick();
    void btnHelpClick();
    void btnExitClick();
    void pmnuSetFieldPopup();
    void editValueKeyDown(int& Key, Qt::KeyboardModifiers Shift);

    TFlatGroupBox* gbxGoodsInfo = nullptr;
    TLabel* lblField = nullptr;
    TLabel* lblFactor = nullptr;
    TLabel* lblValue = nullptr;
    TFlatComboBox* cbxField = nullptr;
    TFlatComboBox* cbxFactor = nullptr;
    TFlatEdit* editValue = nullptr;
    TListView* lvwLogic = nullptr;
    TFlatButton* btnAddLogic = nullptr;
    TFlatButton* btnModifyOK = nullptr;
    TFlatButton* btnModifyCancel = nullptr;
    TFlatButton* btnRunLogic = nullptr;
    TFlatButton* btnClearLogic = nullptr;
    TFlatButton* btnOK = nullptr;
    TFlatButton* btnHelp = nullptr;
    TFlatButton* btnExit = nullptr;
    QPlainTextEdit* memSQL = nullptr;
    QMenu* pmnuSetField = nullptr;
    QAction* mnuAddField = nullptr;
    QAction* mnuModifyField = nullptr;
    QMenu* mnuModifyLogic = nullptr;
    QAction* mnuLogicOR = nullptr;
    QAction* mnuLogicAND = nullptr;
    QAction* mnuDelField = nullptr;

    int LastRelationIsOr = 0;
    QString TablePrefixes;
    QString HelpText;
    QStringList FieldMap;
    bool ShowVisibleOnly = true;
    int FilterMode = 0;
    QPointer<TDataSet> DataSet;
    // Fields never offered, whatever the mode: those of the columns the grid withholds.
    QStringList WithheldFields;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

public slots:
    void reject() override;

private:
    TFrmQuerySet(int Mode, const QString& Caption, const QString& TablePrefixes, const QString& Help,
                 const TLogicRows* Items);
    void FormCreate();
    TQueryFields QueryFields() const;
    // The field chosen in cbxField, or null when none is.
    const TQueryField* ChosenField(const TQueryFields& Fields) const;
    // Checks the editors before a condition is taken; shows why and answers false otherwise.
    bool CheckEditors();
    void AddRow(const TLogicRow& Row);
    void SetModifying(bool On);
    int SelectedIndex() const;
    void SetRelation(const QString& Relation);
};
