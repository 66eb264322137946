#include "catalogue_model.h"

#include "unit6.h"

namespace kelvora {

CatalogueModel::CatalogueModel(CatalogueQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {
    connect(&query_, &CatalogueQuery::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !query_.isOpen() ? 0 : query_.recordCount();
}

int CatalogueModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    if (role == Qt::ToolTipRole) return QStringLiteral("双击 [名称列表]  中的名称");
    return query_.value(index.row(),
                        index.column() == 0 ? QStringLiteral("编号") : QStringLiteral("名称"));
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    return section == 0 ? QStringLiteral("编号") : QStringLiteral("名称列表");
}

}  // namespace kelvora
