-- LED lamps of the catalogue, read by the demo formula F_QUERY through a query slot.
SELECT Lampada, Potenza, Flusso
FROM LAMPADE
WHERE Lampada LIKE 'L%'
ORDER BY Lampada
