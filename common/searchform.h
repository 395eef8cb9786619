#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace db {
class Query;
}

// "Hledat": searches one field of an open data set, either for the row whose whole value
// equals the template, or through the list of the field's values. Changes nothing but the
// data set's position; "storno" puts it back where it stood.
class TSearchForm2 : public QDialog {
    Q_OBJECT
public:
    TSearchForm2(QWidget *owner, int width, const QString &initialField, const QStringList &fields,
                 db::Query &dataSet);

    // False when the data set has no field to search: the dialog must not be shown.
    bool usable() const;

    QComboBox *cbFields;
    QLineEdit *edtemplate;
    QListWidget *lbfindvalues;
    QPushButton *btok;
    QPushButton *btcancel;
    QCheckBox *ckExtendedSearch;
    QCheckBox *ckContext;

    // Prefix search over the list entries: the first entry that begins with text (case
    // does not matter). -1 when none does or text is empty. Binary search while the
    // entries are in ascending order, a scan in list order otherwise.
    static int FindPrefix(const QStringList &entries, const QString &text);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowText {
        QString text;
        int row;   // index into m_rowBookmarks
    };

    void FillFields(const QString &initialField, const QStringList &fields);
    void cbFieldsChange();
    void ckExtendedSearchClick();
    void ckContextClick();
    void edTemplateChange(const QString &text);
    void FilterValues(const QString &text);
    void listCurrentChanged(int entry);
    bool childKey(QKeyEvent *key);
    bool templateKey(QKeyEvent *key);
    void addEntry(const QString &text, int row);
    void putTemplate(const QString &text);
    void resizeForList();
    void UpdateOkDefault();
    bool LocateTemplate();
    bool fieldIsNumeric() const;

    db::Query &m_dataSet;
    int m_savedRow;                 // FSavedBookmark
    QString m_field;                // FField
    QList<int> m_rowBookmarks;      // FRowBookmarks: row of every value, in the data set's order
    QList<RowText> m_rowTexts;      // FRowTexts
    bool m_forwarding = false;      // a key is on its way to the list
    QWidget *patop;
    QWidget *pamiddle;
    QWidget *pabottom;
};

// Modifier keys held now: Shift 1, Alt 2, Ctrl 4.
int GetShiftState();
