// A row of controls that keeps them on one line while the line is wide
// enough and moves the last ones to further lines when it is not, so that no
// caption is ever cut on a narrow page.
#pragma once

#include <QLayout>
#include <QList>

class TWrapLayout : public QLayout {
public:
    explicit TWrapLayout(QWidget* parent = nullptr);
    ~TWrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (when `place`) and returns the height the lines take.
    int Arrange(const QRect& rect, bool place) const;
    int HorizontalGap() const;
    int VerticalGap() const;
    int StyleGap(int metric) const;

    QList<QLayoutItem*> m_items;
};
