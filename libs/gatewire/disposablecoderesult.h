// The answer to a one-time code request: the "disposablecode" element.
#pragma once

#include "abstractresponseresult.h"
#include "disposablecoderesultcode.h"

class GATEWIRE_EXPORT DisposableCodeResult : public AbstractResponseResult
{
public:
    DisposableCodeResult() {}
    ~DisposableCodeResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    DisposableCodeResultCode::CodeId code = DisposableCodeResultCode::NoAnswer;
};
