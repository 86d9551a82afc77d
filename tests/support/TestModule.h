// The shared data module over a fresh registry, with the owner values a logged-in session has
// (the owner's town, organization 0) on the given working date. Header only: the tests that use
// it link the data room themselves.
#pragma once

#include "TestDb.h"
#include "data/RunValues.h"
#include "data/TdmS.h"

#include <QDate>
#include <memory>

struct TestModule {
    TestDb t;
    data::RunValues run;
    std::unique_ptr<data::TdmS> m;

    explicit TestModule(const QDate& today) : run(data::RunValues::atStart(today)) {
        run.OwnerCityCode = QStringLiteral("74000001000");
        run.OwnerOrgId = 0;
        m = std::make_unique<data::TdmS>(t.conn(), run);
    }
    db::Connection& c() { return t.conn(); }
    int count(const QString& sql, const QVariantMap& p = {}) { return c().scalar(sql, p).toInt(); }
};
