#pragma once

// What a print shows on paper: the PDF the report component renders, read back by pdftotext.

#include "platform/print/report.h"

#include <QProcess>
#include <QTemporaryDir>

inline QString naPapire(const platform::ReportRecord &tisk)
{
    platform::TSestava sestava;
    sestava.setTemplateName(tisk.templateName);
    sestava.Parametry = tisk.parameters;
    sestava.setData(tisk.data);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tisk.pdf"));
    if (!sestava.renderPdf(pdf))
        return QStringLiteral("<no pdf>");
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
