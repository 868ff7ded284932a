/*
 * Keeps one Qt translator in step with the interface's language; a flag records whether the
 * application has it, so repeated calls change nothing.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace sorvane::app {

QtTranslation::QtTranslation(QString folder)
    : folder_(std::move(folder)), translator_(std::make_unique<QTranslator>()) {}

// Any language but "jp" takes the removing branch, before the translator is freed.
QtTranslation::~QtTranslation() {
    follow("en");
}

void QtTranslation::follow(std::string_view lang) {
    if (lang != "jp") {
        if (installed_) {
            QCoreApplication::removeTranslator(translator_.get());
            installed_ = false;
        }
        return;
    }
    if (installed_) {
        return;
    }
    // A loaded catalogue is kept across switches; a failed load is tried again on the next call.
    if (translator_->isEmpty() && !translator_->load(QStringLiteral("qtbase_ja"), folder_,
                                                     QString(), QStringLiteral(".qm"))) {
        return;
    }
    installed_ = QCoreApplication::installTranslator(translator_.get());
}

}  // namespace sorvane::app
