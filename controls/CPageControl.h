// The library's page control: a tab widget that finds pages by caption and can remember a
// user-chosen page order in a small file (PageOrder.h) edited in the "Register Reihenfolge"
// dialog.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTabWidget>

namespace tw::controls {

class TCButton;
class TCListView;
class TCToolBar;

class TCPageControl : public QTabWidget {
    Q_OBJECT
  public:
    explicit TCPageControl(QWidget* parent = nullptr);

    // Name of the page-order file and section; empty (default): no order is stored or read.
    QString PageOrderSaveName() const { return saveName_; }
    void SetPageOrderSaveName(const QString& name) { saveName_ = name; }
    // Folder the "Work" folder of the page-order file lies in; the program's folder by default.
    QString ProgramFolder() const { return programFolder_; }
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    // The page-order file ("" without a save name).
    QString PageOrderFile() const;

    // The first page whose caption equals name exactly, or nullptr.
    QWidget* GetPageByName(const QString& name) const;
    // Writes the current order of all pages; false when the file cannot be written.
    bool SavePageOrder();
    // Applies the stored order (names without a page are skipped), then shows the first page.
    void LoadPageOrder();
    // Lets the user order the pages with visible tabs in the dialog, then saves the order.
    void OrderPages();

    // Captions of the pages with visible tabs, in page order, taken the first time the order is
    // loaded or edited.
    const QStringList& PageNames() const { return pageNames_; }
    // Captions of all pages in page order.
    QStringList Captions() const;
    // Gives the page its new index (ignored outside the pages).
    void SetPageIndex(QWidget* page, int index);

  signals:
    // The order dialog is about to run (tests and windows may look at it).
    void orderDialogShown(QDialog* dialog);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void TakePageNames();

    QString saveName_;
    QString programFolder_;
    QStringList pageNames_;
};

// The page-order dialog: the list of page captions, buttons that move the selected row up and
// down, and a toolbar with close (cancel), save (F10, OK) and "Reset".
class TCPageControlOrderForm : public QDialog {
    Q_OBJECT
  public:
    TCPageControlOrderForm(const QStringList& rows, const QStringList& pageNames,
                           QWidget* parent = nullptr);

    TCListView* OrderList() const { return orderList_; }
    TCButton* UpButton() const { return upButton_; }
    TCButton* DownButton() const { return downButton_; }
    TCToolBar* ToolBar() const { return toolBar_; }
    QAction* CloseAction() const { return closeAction_; }
    QAction* SaveAction() const { return saveAction_; }
    QAction* ResetAction() const { return resetAction_; }
    // The captions in the list's order.
    QStringList Rows() const;

  private:
    void Fill(const QStringList& rows);

    QStringList pageNames_;
    TCListView* orderList_ = nullptr;
    TCButton* upButton_ = nullptr;
    TCButton* downButton_ = nullptr;
    TCToolBar* toolBar_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* resetAction_ = nullptr;
};

}  // namespace tw::controls
