// The application object: the last guard against an error that no handler
// caught. An exception that reaches the event loop from any handler is shown
// in the application's error box, and the loop goes on with the next event.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Shows the error; ShowApplicationException unless replaced.
    std::function<void(std::exception_ptr error)> OnException;

    bool notify(QObject* receiver, QEvent* event) override;
};
