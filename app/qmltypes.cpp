#include "qmltypes.h"

#include "about.h"
#include "basket/basketstore.h"
#include "catalogue/cataloguequeries.h"
#include "choosing/comparisonlist.h"
#include "choosing/facetcounter.h"
#include "choosing/productlistmodel.h"
#include "choosing/productsortmodel.h"
#include "deployment.h"
#include "desktop.h"
#include "networkroute.h"
#include "preloader/preloadermanager.h"
#include "quote/dealerdetails.h"
#include "quote/quotemaker.h"
#include "search/productindex.h"
#include "settings.h"
#include "sync/filemanager.h"
#include "workspace/customers.h"
#include "workspace/specifications.h"

#include <QQmlEngine>

namespace {

// The module of every backend type beyond the four the program was first made with.
constexpr const char *kBackend = "org.nevkApp.backend";

}  // namespace

void registerQmlTypes() {
    qmlRegisterType<PreLoaderManager>("org.nevkApp.preLoader", 1, 0, "PreLoaderManager");
    qmlRegisterType<About>("org.nevkApp.about", 1, 0, "About");
    qmlRegisterType<FileManager>("org.nevkApp.fileManager", 1, 0, "FileManager");
    qmlRegisterType<Settings>("org.nevkApp.settings", 1, 0, "Settings");
    qmlRegisterType<Specifications>(kBackend, 1, 0, "Specifications");
    qmlRegisterType<QuoteMaker>(kBackend, 1, 0, "QuoteMaker");
    qmlRegisterType<DealerDetails>(kBackend, 1, 0, "DealerDetails");
    qmlRegisterType<Customers>(kBackend, 1, 0, "Customers");

    qmlRegisterSingletonType<DeploymentSettings>(kBackend, 1, 0, "Deployment",
                                                 [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                     QObject *settings = &DeploymentSettings::instance();
                                                     QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
                                                     return settings;
                                                 });
    // The proxy settings and the proxy's questions for a user name and password.
    qmlRegisterSingletonType<NetworkRoute>("org.nevkApp.backend", 1, 0, "NetworkRoute",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * {
                                               QObject *route = &NetworkRoute::instance();
                                               QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
                                               return route;
                                           });
    // Choosing products: the filter's value counts, the product lists and their order, the comparison.
    qmlRegisterType<FacetCounter>(kBackend, 1, 0, "FacetCounter");
    qmlRegisterType<ProductListModel>(kBackend, 1, 0, "ProductListModel");
    qmlRegisterType<ProductSortModel>(kBackend, 1, 0, "ProductSortModel");
    qmlRegisterSingletonType<ComparisonList>(kBackend, 1, 0, "Comparison",
                                             [](QQmlEngine *, QJSEngine *) -> QObject * { return new ComparisonList; });
    qmlRegisterSingletonType<Desktop>(kBackend, 1, 0, "Desktop",
                                      [](QQmlEngine *, QJSEngine *) -> QObject * { return new Desktop; });
    // Every question of the screens to the catalogue, with the tables kept for the whole program.
    qmlRegisterSingletonType<CatalogueQueries>(
        kBackend, 1, 0, "Catalogue", [](QQmlEngine *, QJSEngine *) -> QObject * { return new CatalogueQueries; });
    // The basket table's one writer, for the screens through the Basket script.
    qmlRegisterSingletonType<BasketStore>(kBackend, 1, 0, "BasketStore",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * { return new BasketStore; });
    // One index per engine: the search screen and the filter panel share it.
    qmlRegisterSingletonType<ProductIndex>(kBackend, 1, 0, "ProductIndex",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ProductIndex; });
}
