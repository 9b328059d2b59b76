// A picture that asks for its full size and, when its layout gives it less
// width, shows itself whole at a smaller scale rather than cut, so that the
// fields beside it keep their texts.
#pragma once

#include <QLabel>
#include <QPixmap>

class TFitPicture : public QLabel {
public:
    explicit TFitPicture(QWidget* parent = nullptr);

    // An empty picture clears the label.
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowScaled();

    QPixmap m_picture;
};
