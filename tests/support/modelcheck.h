#pragma once

#include <QAbstractItemModelTester>

#include <memory>

class QAbstractItemModel;

namespace testsupport {

// Qt's model tester over a model while the check lives: it tests the model at once and again on
// every signal the model sends (a reset, rows inserted or removed, data changed), and each rule
// the model breaks fails the running test with the tester's words.
class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel *model);
    ~ModelCheck();
    ModelCheck(const ModelCheck &) = delete;
    ModelCheck &operator=(const ModelCheck &) = delete;

private:
    QtMessageHandler m_previous;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

}  // namespace testsupport
