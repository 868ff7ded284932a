#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;

// Files dropped on a window: the watched widgets take a drag that carries local files and
// hand the dropped paths on, instead of inserting them as text.
namespace sorvane::app {

// The local files a drag carries, in its order; empty when it carries none.
QStringList dropped_files(const QMimeData* data);

class FileDrop : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(const QStringList& paths)>;

    explicit FileDrop(Handler handler, QObject* parent = nullptr);

    // Takes drops on `widget` from now on, for as long as both exist.
    void watch(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler handler_;
};

}  // namespace sorvane::app
