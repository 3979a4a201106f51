// The pages of the settings window: personal data, printing, connection and feedback, reached by
// four header buttons; a page change resizes the area smoothly. Every editable widget is named
// after the setting key it edits; the window (SettingsWidget) fills and saves them.
#pragma once

#include "deskwindow_global.h"

#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QGraphicsOpacityEffect;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QVariantAnimation;
namespace Ui {
class SettingsContent;
}

class DESKWINDOW_EXPORT SettingsContent : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsContent(QWidget *parent = nullptr);
    ~SettingsContent() override;

    QStackedWidget *getPages() const;
    QPushButton *getFindButton() const;
    QPushButton *getCollectButton() const;
    QPushButton *getFindScannersButton() const;
    QTextEdit *getScannersArea() const;
    void setProgramInfo(const QString &text);
    void setSupportMail(const QString &text);
    // The search form (page 0) when true, the found printer's description when false.
    void showCheckPrinterSearch(bool show);
    void retranslate();
    void showTabs(bool show);
    void hideTabButton(int id, bool hide);
    void openTab(int id);
    void changePage(int index);
    // Moves the focus forward to the next widget of the current page.
    void focusNext();

public slots:
    void onPageChange(int id);
    void onResizeAnimationFinished();
    void onResizeAnimationChanged(const QVariant &value);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void setTabTips();
    Ui::SettingsContent *ui;
    QButtonGroup *tabGroup;
    QVariantAnimation *resizeAnimation;
    QGraphicsOpacityEffect *pagesEffect;
};
