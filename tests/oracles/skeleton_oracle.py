#!/usr/bin/python3
"""Reference skeleton of a mask with scikit-image.

usage: skeleton_oracle.py MASK OUT
Reads MASK (non-zero = ink), writes OUT: skimage.morphology.skeletonize of the
ink as 0/255.
"""
import sys

import cv2
import numpy as np
from skimage.morphology import skeletonize


def main():
    mask = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)
    if mask is None:
        sys.exit("cannot read " + sys.argv[1])
    skel = skeletonize(mask > 0)
    cv2.imwrite(sys.argv[2], np.where(skel, 255, 0).astype(np.uint8))


if __name__ == "__main__":
    main()
