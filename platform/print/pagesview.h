#pragma once

#include "platform/print/reportlayout.h"

#include <QAbstractScrollArea>

namespace platform {

// The pages of a laid-out print one under another, at a zoom. Only the pages in view are
// painted, each time they come into view: a print of hundreds of pages is shown at once. A
// fitting zoom is set once for a size of the view (its vertical bar stays on meanwhile).
class PagesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { CustomZoom, FitToWidth, FitInView };

    explicit PagesView(QWidget *parent = nullptr);

    // Shows these pages, keeping the zoom and the place scrolled to.
    void showPages(const PrintLayout &layout);
    int pageCount() const { return int(m_layout.pages.size()); }

    // 1: the paper at its own size on the screen.
    double zoomFactor() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }
    void zoomIn(double factor);
    void zoomOut(double factor);
    void fitToWidth();
    void fitInView();

    // Pages painted by the last paint (the rest were out of view).
    int paintedPages() const { return m_painted; }

signals:
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF paperPixels() const;   // at zoom 1
    double pageStep() const;
    void setMode(ZoomMode mode);
    void setZoom(double zoom, ZoomMode mode);
    void fit();
    void updateScrollBars();

    PrintLayout m_layout;
    double m_zoom = 1;
    ZoomMode m_mode = FitToWidth;
    int m_painted = 0;
};

}  // namespace platform
