// The floor of the start-up benchmark: a bare QApplication that shows an empty QWidget and reports
// the moment it is shown, as the hooked client does.
#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

class ReportingWidget : public QWidget
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        QTextStream out(stdout);
        out << "shown floor\n";
        out.flush();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ReportingWidget widget;
    widget.show();
    return application.exec();
}
