#include "core/site.h"
#include "ruler/ruler_window.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

void ShowException(const QString& message)
{
    QMessageBox::critical(nullptr, QStringLiteral("Quillane"), message);
}

} // namespace

int main(int argc, char* argv[])
{
    // One window pixel must be one screen pixel, or the ruler would measure wrongly.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillane"));
    app.setProperty("helpFile", QString::fromUtf8(quillane::HelpSiteUrl) + QStringLiteral("welcome"));

    try {
        quillane::TForm1 Form1;
        QObject::connect(&Form1, &quillane::TForm1::closeRequested, &app, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    return 0;
}
