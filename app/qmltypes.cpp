#include "qmltypes.h"

#include "about.h"
#include "catalogue/cataloguequeries.h"
#include "choosing/comparisonlist.h"
#include "choosing/facetcounter.h"
#include "choosing/productlistmodel.h"
#include "choosing/productsortmodel.h"
#include "deployment.h"
#include "desktop.h"
#include "preloader/preloadermanager.h"
#include "quote/dealerdetails.h"
#include "quote/quotemaker.h"
#include "search/analoguelist.h"
#include "search/productindex.h"
#include "settings.h"
#include "sync/filemanager.h"
#include "workspace/customers.h"
#include "workspace/specifications.h"

#include <QQmlEngine>

void registerQmlTypes() {
    qmlRegisterType<PreLoaderManager>("org.nevkApp.preLoader", 1, 0, "PreLoaderManager");
    qmlRegisterType<About>("org.nevkApp.about", 1, 0, "About");
    qmlRegisterType<FileManager>("org.nevkApp.fileManager", 1, 0, "FileManager");
    qmlRegisterType<Settings>("org.nevkApp.settings", 1, 0, "Settings");
    qmlRegisterType<Specifications>("org.nevkApp.workspace", 1, 0, "Specifications");
    qmlRegisterType<QuoteMaker>("org.nevkApp.quote", 1, 0, "QuoteMaker");
    qmlRegisterType<DealerDetails>("org.nevkApp.quote", 1, 0, "DealerDetails");
    qmlRegisterType<Customers>("org.nevkApp.backend", 1, 0, "Customers");

    qmlRegisterSingletonType<DeploymentSettings>("org.nevkApp.platform", 1, 0, "Deployment",
                                                 [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                     QObject *settings = &DeploymentSettings::instance();
                                                     QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
                                                     return settings;
                                                 });
    // Choosing products: the filter's value counts, the product lists and their order, the comparison.
    qmlRegisterType<FacetCounter>("org.nevkApp.choosing", 1, 0, "FacetCounter");
    qmlRegisterType<ProductListModel>("org.nevkApp.choosing", 1, 0, "ProductListModel");
    qmlRegisterType<ProductSortModel>("org.nevkApp.choosing", 1, 0, "ProductSortModel");
    qmlRegisterSingletonType<ComparisonList>("org.nevkApp.choosing", 1, 0, "Comparison",
                                             [](QQmlEngine *, QJSEngine *) -> QObject * { return new ComparisonList; });
    qmlRegisterSingletonType<Desktop>("org.nevkApp.platform", 1, 0, "Desktop",
                                      [](QQmlEngine *, QJSEngine *) -> QObject * { return new Desktop; });
    // Every question of the screens to the catalogue, with the tables kept for the whole program.
    qmlRegisterSingletonType<CatalogueQueries>(
        "org.nevkApp.backend", 1, 0, "Catalogue",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new CatalogueQueries; });
    // One index per engine: the search screen and the filter panel share it.
    qmlRegisterSingletonType<ProductIndex>("org.nevkApp.search", 1, 0, "ProductIndex",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ProductIndex; });
    qmlRegisterType<AnalogueList>("org.nevkApp.backend", 1, 0, "AnalogueList");
}
