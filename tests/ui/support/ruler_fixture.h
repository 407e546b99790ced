#pragma once

#include "fakes.h"
#include "ruler/ruler_window.h"

#include <QObject>

#include <memory>

namespace quillane::testing {

// A fresh default ruler on fake services for every test function.
class RulerFixture : public QObject {
    Q_OBJECT

protected slots:
    void init()
    {
        fakes_ = std::make_unique<FakeServices>();
        form_ = std::make_unique<TForm1>(fakes_->services());
    }
    void cleanup()
    {
        form_.reset();
        fakes_.reset();
    }

protected:
    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TForm1> form_;
};

} // namespace quillane::testing
