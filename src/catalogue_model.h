#pragma once
// The name list's view of the catalogue query: the columns 编号 and 名称, with
// the list's selection following the query's current record and back.

#include <QAbstractTableModel>

namespace kelvora {

class CatalogueQuery;

class CatalogueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CatalogueModel(CatalogueQuery& query, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CatalogueQuery& query_;
};

}  // namespace kelvora
